#pragma once

#include <string_view>

/// Limits that every JSON text from outside must meet before it is turned into values. The
/// JSON library copies nested values recursively (an object member that is moved when its object
/// grows is copied, with everything inside it), so a document nested a hundred thousand levels
/// deep exhausts the stack of whichever program builds it. The protocol needs three levels.
namespace JsonLimits {

/// The deepest nesting of arrays and objects accepted: generous for every document we exchange.
inline constexpr int kMaxDepth = 64;

/// True when no array or object in `text` opens more than `maxDepth` levels deep. A single pass
/// over the bytes that builds nothing; strings (with their escapes) are skipped, so brackets
/// inside them do not count. For a text that is not JSON the answer is only meaningful up to
/// the point where a JSON parser would stop reading, which is all a caller that parses next needs.
[[nodiscard]] bool withinDepth(std::string_view text, int maxDepth = kMaxDepth);

} // namespace JsonLimits
