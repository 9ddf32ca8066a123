// Linux: the columns a character takes on the terminal (TerminalColumns,
// Text.h) are glibc's wcwidth, asked under a UTF-8 character type for this
// call alone (in the "C" locale it answers for ASCII only), the program's
// own locale left as it is. Windows, which has no wcwidth, asks its
// character types (TextWidthWindows.cpp).
#include <locale.h>
#include <wchar.h>

#include "Text.h"

namespace varnelohost {

int TerminalColumns(char32_t code) {
    if (code >= 0x20 && code < 0x7F) return 1;
    static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    if (utf8 == static_cast<locale_t>(0)) return 1;
    const locale_t previous = uselocale(utf8);
    const int columns = wcwidth(static_cast<wchar_t>(code));
    uselocale(previous);
    return columns < 0 ? 1 : columns;
}

}  // namespace varnelohost
