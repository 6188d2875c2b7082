/*
 * Builds the desktop's answers as functions, so the languages are looked up at each call.
 */
#include "platform/SystemOptions.h"

#include <QLocale>
#include <QStringList>

namespace halvane {

SystemOptions SystemOptions::current()
{
    SystemOptions options;
    options.preferredLanguages = [] {
        std::vector<std::string> languages;
        // Keeps the order in which uiLanguages lists them, most preferred first.
        for (const QString& name : QLocale::system().uiLanguages()) languages.push_back(name.toStdString());
        return languages;
    };
    options.increaseContrast = [] { return false; };
    options.reduceMotion = [] { return false; };
    return options;
}

}  // namespace halvane
