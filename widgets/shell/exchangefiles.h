#pragma once

#include "core/exchange/exchangeflow.h"
#include "widgets/common/filedialog.h"

#include <string>

namespace lumarind {

/// The file dialog of each export and of the import, the same in both programs: its title,
/// its file types and the suffix a typed name gets; it opens in folder.
FileDialogSetup exchangeFileDialog(ExchangeDialog dialog, const std::string &folder);

} // namespace lumarind
