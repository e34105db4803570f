/*
 * Expands the header's two lists into vectors, each built on first call and then shared; the views
 * point at string literals, so they stay valid.
 */
#include "Text/TextIds.h"

namespace text_id {
const std::vector<std::string_view>& all() {
#define ORVANE_LIST_ID(name, id) id,
    // Each row supplies its own comma, so kDefault can follow as the last element.
    static const std::vector<std::string_view> ids = {ORVANE_TEXT_IDS(ORVANE_LIST_ID) kDefault};
#undef ORVANE_LIST_ID
    return ids;
}
}  // namespace text_id

namespace label_style {
const std::vector<std::string_view>& all() {
#define ORVANE_LIST_STYLE(name, id) id,
    static const std::vector<std::string_view> styles = {ORVANE_LABEL_STYLES(ORVANE_LIST_STYLE)};
#undef ORVANE_LIST_STYLE
    return styles;
}
}  // namespace label_style
