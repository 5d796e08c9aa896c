#pragma once

#include "core/settings/printoptions.h"

#include <QDialog>

namespace lumarind {

class PrintListBox;

/// "Print List...": the list options of one print, preset from the frame's working options.
class PrintListDialog final : public QDialog {
    Q_OBJECT
public:
    explicit PrintListDialog(const PrintOptions &options, QWidget *parent = nullptr);

    /// The options with the dialog's choices (margins as given).
    PrintOptions options() const;

private:
    PrintOptions m_options;
    PrintListBox *m_list = nullptr;
};

} // namespace lumarind
