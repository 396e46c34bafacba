#include "picker/picker.h"

namespace picker {

void ResetPickerOptions(PickerOptions& options) { options = PickerOptions{}; }

// Until the listing is drawn, the picker finds nothing and is given no name.
PickResult PickFile(pc::Machine&, const PickerOptions&, std::string_view) { return PickResult{}; }

}  // namespace picker
