// Windows: the columns a character takes on the console (TerminalColumns,
// Text.h), by the system's character types, as Windows has no wcwidth:
// none for a non-spacing mark, two for an ideograph, a full-width form or
// kana that is not half-width, one for the rest. Beyond the 16-bit range,
// which those types do not cover, the ideograph planes and the pictographs
// take two. Linux asks glibc's wcwidth instead.
#include <windows.h>

#include "Text.h"

namespace varnelohost {

int TerminalColumns(char32_t code) {
    if (code >= 0x20 && code < 0x7F) return 1;
    if (code > 0xFFFF) {
        const bool ideographs = code >= 0x20000 && code <= 0x3FFFD;
        const bool pictographs = code >= 0x1F300 && code <= 0x1FAFF;
        return ideographs || pictographs ? 2 : 1;
    }
    const auto unit = static_cast<wchar_t>(code);
    WORD type = 0;
    if (GetStringTypeW(CT_CTYPE3, &unit, 1, &type) == 0) return 1;
    if ((type & C3_NONSPACING) != 0) return 0;
    const bool kana = (type & (C3_HIRAGANA | C3_KATAKANA)) != 0;
    if ((type & (C3_IDEOGRAPH | C3_FULLWIDTH)) != 0 || (kana && (type & C3_HALFWIDTH) == 0))
        return 2;
    return 1;
}

}  // namespace varnelohost
