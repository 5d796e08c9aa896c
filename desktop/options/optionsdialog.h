#pragma once

#include "core/settings/appsettings.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QComboBox;

namespace lumarind {

class ColourComboBox;
class PrintListBox;

/// The "Options..." dialog of the desktop program. It shows the current settings; OK copies
/// every control back into the settings (the caller then saves the store and refreshes the
/// frame), Cancel leaves them as they were.
class OptionsDialog : public QDialog {
    Q_OBJECT
public:
    explicit OptionsDialog(AppSettings &settings, QWidget *parent = nullptr);

    void accept() override;

private:
    void showSettings();

    AppSettings &m_settings;
    QComboBox *m_fontSize = nullptr;
    QCheckBox *m_bold = nullptr;
    QCheckBox *m_normalFontForCompleted = nullptr;
    ColourComboBox *m_progressColour = nullptr;
    QComboBox *m_xmlEncoding = nullptr;
    PrintListBox *m_printDefaults = nullptr;
    QCheckBox *m_caseSensitiveFind = nullptr;
    QCheckBox *m_deleteAfterExport = nullptr;
    QCheckBox *m_oneInstance = nullptr;
};

} // namespace lumarind
