#pragma once

#include "core/settings/printoptions.h"

#include <QGroupBox>

class QCheckBox;
class QComboBox;
class QRadioButton;

namespace lumarind {

/// The list options of printing: scope, links, notes and indent. The Options dialog edits the
/// stored defaults with it ("Print Defaults (List)"), the "Print List..." dialog the choices of
/// one print ("List Options").
class PrintListBox final : public QGroupBox {
    Q_OBJECT
public:
    explicit PrintListBox(const QString &title, QWidget *parent = nullptr);

    /// Shows the options; an indent choice out of range shows the one printing uses ("Tab").
    void showOptions(const PrintOptions &options);
    /// Copies the controls into options; the margins and reserved bytes stay.
    void storeOptions(PrintOptions &options) const;

private:
    QRadioButton *m_currentViewItems = nullptr;
    QRadioButton *m_allItems = nullptr;
    QCheckBox *m_includeLinks = nullptr;
    QCheckBox *m_includeNotes = nullptr;
    QComboBox *m_indent = nullptr;
};

} // namespace lumarind
