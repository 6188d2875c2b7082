#pragma once
// The player's preferences store: one typed value per key (text, Boolean or number) in a JSON file
// under the user's configuration folder. A value is read back with the kind it was written with,
// so a stored text never passes for a Boolean and a Boolean never for a number. Every write is
// synced to disk at once.

#include <QString>

#include <memory>
#include <optional>
#include <string>

class QSettings;

namespace halvane {

class Preferences {
public:
    // The user's own store: Halvane/Halvane.json in the XDG configuration folder.
    static std::shared_ptr<Preferences> standard();

    // A store in the given file (tests, tools).
    explicit Preferences(const QString& file);
    ~Preferences();
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    // A value only when one of that kind is stored under the key; numbers only when finite.
    std::optional<std::string> string(const std::string& key) const;
    std::optional<double> number(const std::string& key) const;
    std::optional<bool> boolean(const std::string& key) const;

    // The store's lenient Boolean reading: a Boolean as is, a number when not 0, a text "true",
    // "yes" or a non-zero whole number; anything else, and a missing key, is false.
    bool flag(const std::string& key) const;

    bool contains(const std::string& key) const;

    void setString(const std::string& key, const std::string& value);
    void setBool(const std::string& key, bool value);
    void setDouble(const std::string& key, double value);
    void remove(const std::string& key);

    QString fileName() const;

private:
    explicit Preferences(std::unique_ptr<QSettings> settings);
    std::unique_ptr<QSettings> settings_;
};

}  // namespace halvane
