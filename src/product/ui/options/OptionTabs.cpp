#include "product/ui/options/OptionTabs.h"

namespace UI {
namespace Dialog {

const char* const kLastOptionTabKey = "LastOptionTab";

} // namespace Dialog
} // namespace UI
