/*
 * Keeps settings as a flat JSON object in one file, with QSettings doing the caching and file
 * access through a reader and writer registered here as a custom format. The typed getters are
 * strict: a value of another kind reads as missing, and only flag() converts between kinds. Each
 * change is synced at once, so the file follows the store without a separate save step.
 */
#include "platform/Preferences.h"

#include <QIODevice>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QSettings>
#include <QStandardPaths>

#include <cmath>

namespace halvane {
namespace {

// Returning false tells QSettings the file could not be read; that covers broken JSON and a root
// that is not an object, such as an array. Whole numbers arrive as doubles too, so 3 is held as
// 3.0.
bool readJson(QIODevice& device, QSettings::SettingsMap& map)
{
    QJsonParseError error{};
    const auto document = QJsonDocument::fromJson(device.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) return false;
    const auto object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QJsonValue value = it.value();
        // Only the three kinds a setting can have; anything else reads as missing.
        if (value.isBool())
            map.insert(it.key(), QVariant(value.toBool()));
        else if (value.isDouble())
            map.insert(it.key(), QVariant(value.toDouble()));
        else if (value.isString())
            map.insert(it.key(), QVariant(value.toString()));
    }
    return true;
}

bool writeJson(QIODevice& device, const QSettings::SettingsMap& map)
{
    QJsonObject object;
    for (auto it = map.begin(); it != map.end(); ++it) {
        const QVariant& value = it.value();
        // Booleans and numbers keep their JSON kind here. Written as text, true would come back as
        // the string "true" and boolean() would refuse it.
        switch (value.typeId()) {
        case QMetaType::Bool:
            object.insert(it.key(), value.toBool());
            break;
        case QMetaType::Double:
        case QMetaType::Int:
        case QMetaType::LongLong:
            object.insert(it.key(), value.toDouble());
            break;
        default:
            object.insert(it.key(), value.toString());
            break;
        }
    }
    // write() gives -1 on failure and otherwise a byte count.
    return device.write(QJsonDocument(object).toJson(QJsonDocument::Indented)) >= 0;
}

QSettings::Format jsonFormat()
{
    // Registered once per process, because every registration takes another of Qt's limited custom
    // format slots.
    static const QSettings::Format format = QSettings::registerFormat("json", readJson, writeJson);
    return format;
}

bool isNumber(const QVariant& value)
{
    // Checks the stored type, not whether the value converts: QVariant would turn the text "5"
    // into a number, and here it is not one.
    const int type = value.typeId();
    return type == QMetaType::Double || type == QMetaType::Int || type == QMetaType::LongLong;
}

}  // namespace

std::shared_ptr<Preferences> Preferences::standard()
{
    // The player's own file, where a user-scope store of this organisation and application keeps
    // it. Opened by its path: no system-wide fallback files are looked for, which would cost the
    // start-up a search for the library's own configuration.
    const QString file =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/Halvane/Halvane.json";
    return std::shared_ptr<Preferences>(new Preferences(std::make_unique<QSettings>(file, jsonFormat())));
}

Preferences::Preferences(const QString& file) : Preferences(std::make_unique<QSettings>(file, jsonFormat())) {}

Preferences::Preferences(std::unique_ptr<QSettings> settings) : settings_(std::move(settings)) {}

Preferences::~Preferences() = default;

std::optional<std::string> Preferences::string(const std::string& key) const
{
    const QVariant value = settings_->value(QString::fromStdString(key));
    // A missing key gives an invalid QVariant, which fails this test as well.
    if (value.typeId() != QMetaType::QString) return std::nullopt;
    return value.toString().toStdString();
}

std::optional<double> Preferences::number(const std::string& key) const
{
    const QVariant value = settings_->value(QString::fromStdString(key));
    if (!isNumber(value)) return std::nullopt;
    const double number = value.toDouble();
    // setDouble() accepts any double, so a NaN or infinity can be in the store; callers get it as
    // missing.
    if (!std::isfinite(number)) return std::nullopt;
    return number;
}

std::optional<bool> Preferences::boolean(const std::string& key) const
{
    const QVariant value = settings_->value(QString::fromStdString(key));
    if (value.typeId() != QMetaType::Bool) return std::nullopt;
    return value.toBool();
}

// The lenient reader: " Yes " is trimmed and lowered to "yes" and gives true, the text "2" gives
// true, "0" false. A missing key gives false.
bool Preferences::flag(const std::string& key) const
{
    const QVariant value = settings_->value(QString::fromStdString(key));
    if (value.typeId() == QMetaType::Bool) return value.toBool();
    if (isNumber(value)) return value.toDouble() != 0;
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed().toLower();
        if (text == "true" || text == "yes") return true;
        bool ok = false;
        const qlonglong n = text.toLongLong(&ok);
        // Text must be a whole number: "1.5" fails to parse and gives false, while the number 1.5
        // gives true above.
        return ok && n != 0;
    }
    return false;
}

// True for a value of any stored kind, so number() can still return nothing for a key found here.
bool Preferences::contains(const std::string& key) const
{
    return settings_->contains(QString::fromStdString(key));
}

void Preferences::setString(const std::string& key, const std::string& value)
{
    settings_->setValue(QString::fromStdString(key), QString::fromStdString(value));
    settings_->sync();
}

void Preferences::setBool(const std::string& key, bool value)
{
    settings_->setValue(QString::fromStdString(key), value);
    settings_->sync();
}

void Preferences::setDouble(const std::string& key, double value)
{
    settings_->setValue(QString::fromStdString(key), value);
    settings_->sync();
}

void Preferences::remove(const std::string& key)
{
    // QSettings treats "/" as a group separator, so removing "a" also removes "a/b", and an empty
    // key removes everything.
    settings_->remove(QString::fromStdString(key));
    settings_->sync();
}

QString Preferences::fileName() const
{
    return settings_->fileName();
}

}  // namespace halvane
