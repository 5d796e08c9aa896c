#pragma once

#include "core/exchange/textexport.h"

#include <QDialog>
#include <cstdint>

class QComboBox;

namespace lumarind {

/// "Export View..." (the indent of the outline) and "Export Links..." / "Export All
/// Notes..." (the level separator of the paths): one drop-down list, opened on the stored
/// choice. The caller stores choice() when OK was pressed. An explanation, when given, is
/// shown above the list (the handheld says which view the export follows).
class ExportOptionsDialog final : public QDialog {
    Q_OBJECT
public:
    ExportOptionsDialog(TextReport report, uint16_t current, QWidget *parent = nullptr,
                        const QString &explanation = {});

    uint16_t choice() const;
    QComboBox *list() const { return m_list; }

private:
    QComboBox *m_list = nullptr;
};

} // namespace lumarind
