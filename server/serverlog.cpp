/*
 * Defines the server's log category, which by default drops debug messages, and the escaping of
 * outside text for log lines.
 */
#include "serverlog.h"

Q_LOGGING_CATEGORY(lcServer, "kiosk.server", QtInfoMsg)

QString logText(QStringView text, qsizetype max)
{
    QString out;
    // Cutting comes before escaping, so max counts input characters: 60 line feeds become 240
    // characters of "\x0a".
    const QStringView shown = text.left(max);
    out.reserve(shown.size());
    for (QChar c : shown) {
        const auto category = c.category();
        if (c == QLatin1Char('\\'))
            out += QStringLiteral("\\\\");
        else if (category == QChar::Other_Control || category == QChar::Other_Format ||
                 category == QChar::Separator_Line || category == QChar::Separator_Paragraph)
            out += c.unicode() < 0x100 ? QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'))
                                       : QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    if (text.size() > max)
        out += QStringLiteral("…");
    return out;
}
