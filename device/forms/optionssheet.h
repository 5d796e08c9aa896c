#pragma once

#include "device/forms/formframe.h"

class QCheckBox;
class QComboBox;
class QTabWidget;

namespace lumarind {

struct DeviceSettings;
class GridPicker;
class SettingsStore;

/// "Options...": the handheld's options on three pages, Display, General and Defaults. OK
/// stores every control into the settings, writes them to the store and announces that
/// they apply now; Cancel changes nothing. Flag bits the sheet does not show keep their
/// values.
class OptionsSheet : public FormFrame {
    Q_OBJECT
public:
    enum Page { Display = 0, General = 1, Defaults = 2 };

    /// store (optional) receives the settings on OK. The list display style is offered only
    /// on a high-resolution screen.
    OptionsSheet(DeviceSettings &settings, SettingsStore *store, bool highResolution,
                 QWidget *parent = nullptr);

    void accept() override;
    /// Whether the last OK wrote the settings to the store.
    bool stored() const { return m_stored; }

    QTabWidget *pages() const { return m_pages; }
    QComboBox *fontSizeBox() const { return m_fontSize; }
    QCheckBox *boldBox() const { return m_bold; }
    QCheckBox *normalFontBox() const { return m_normalFont; }
    QCheckBox *calendarCategoriesBox() const { return m_calendarCategories; }
    GridPicker *progressColourPicker() const { return m_progressColour; }
    QComboBox *displayStyleBox() const { return m_displayStyle; }
    QCheckBox *longerTapBox() const { return m_longerTap; }
    QCheckBox *wordProcessorBox() const { return m_wordProcessor; }
    QComboBox *xmlEncodingBox() const { return m_xmlEncoding; }
    QCheckBox *caseSensitiveBox() const { return m_caseSensitive; }
    QCheckBox *deleteAfterExportBox() const { return m_deleteAfterExport; }

signals:
    /// OK stored the options: the screens apply them now. displayStyleChanged says that the
    /// screen scale and the icon lists must be made again.
    void optionsApplied(bool displayStyleChanged);

private:
    QWidget *makeDisplayPage(bool highResolution);
    QWidget *makeGeneralPage();
    QWidget *makeDefaultsPage();

    DeviceSettings &m_settings;
    SettingsStore *m_store;
    bool m_stored = false;
    QTabWidget *m_pages;
    QComboBox *m_fontSize = nullptr;
    QCheckBox *m_bold = nullptr;
    QCheckBox *m_normalFont = nullptr;
    QCheckBox *m_calendarCategories = nullptr;
    GridPicker *m_progressColour = nullptr;
    QComboBox *m_displayStyle = nullptr;
    QCheckBox *m_longerTap = nullptr;
    QCheckBox *m_wordProcessor = nullptr;
    QComboBox *m_xmlEncoding = nullptr;
    QCheckBox *m_caseSensitive = nullptr;
    QCheckBox *m_deleteAfterExport = nullptr;
};

} // namespace lumarind
