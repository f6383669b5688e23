#include "platform/jsonlimits.h"

namespace JsonLimits {

bool withinDepth(std::string_view text, int maxDepth)
{
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i; // the escaped character cannot end the string
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
        case '"':
            inString = true;
            break;
        case '[':
        case '{':
            if (++depth > maxDepth)
                return false;
            break;
        case ']':
        case '}':
            // A closing bracket with nothing open is where a parser stops: nothing after it is
            // ever built.
            if (--depth < 0)
                return true;
            break;
        default:
            break;
        }
    }
    return true;
}

} // namespace JsonLimits
