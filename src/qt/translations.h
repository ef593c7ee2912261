#pragma once
// Qt's own texts (file dialogs, standard buttons, the edit boxes' context menus) in
// Simplified Chinese, like the rest of the program.
class QCoreApplication;

namespace takeoff::qtui {

// Installs Qt's Simplified Chinese translation (qtbase_zh_CN from Qt's translations
// folder) into `app`, whatever the system's language. Returns false when it is not
// installed (Debian: qt6-translations-l10n); Qt's texts then stay English.
bool InstallChineseTranslations(QCoreApplication& app);

}  // namespace takeoff::qtui
