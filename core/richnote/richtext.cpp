#include "core/richnote/richtext.h"

namespace lumarind {

Text RichText::plainText() const
{
    size_t size = 0;
    for (const Paragraph &paragraph : m_paragraphs) {
        size += 2 + paragraph.listText.size() + 1;
        for (const TextRun &run : paragraph.runs)
            size += run.text.size();
    }
    Text out;
    out.reserve(size);
    bool first = true;
    for (const Paragraph &paragraph : m_paragraphs) {
        if (!first)
            out += u"\r\n";
        first = false;
        if (!paragraph.listText.empty()) {
            out += paragraph.listText;
            out += u'\t';
        }
        for (const TextRun &run : paragraph.runs) {
            if (run.kind != TextRun::Kind::Characters)
                continue;
            // Line breaks become CR LF; the text between them goes in whole.
            TextView text = run.text;
            for (size_t at = text.find(u'\v'); at != TextView::npos; at = text.find(u'\v')) {
                out.append(text.substr(0, at));
                out += u"\r\n";
                text.remove_prefix(at + 1);
            }
            out.append(text);
        }
    }
    return out;
}

RichText RichText::fromPlainText(TextView text)
{
    RichText rich;
    if (text.empty())
        return rich;
    size_t start = 0;
    while (true) {
        size_t end = text.find_first_of(u"\r\n", start);
        Paragraph &paragraph = rich.m_paragraphs.emplace_back();
        TextView line = text.substr(start, end == TextView::npos ? TextView::npos : end - start);
        if (!line.empty())
            paragraph.runs.push_back(TextRun{TextRun::Kind::Characters, {}, Text(line), {}});
        if (end == TextView::npos)
            break;
        start = end + (text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n' ? 2 : 1);
    }
    return rich;
}

void RichText::appendText(TextView text, const CharFormat &format)
{
    if (text.empty())
        return;
    if (m_paragraphs.empty())
        m_paragraphs.emplace_back();
    auto &runs = m_paragraphs.back().runs;
    if (!runs.empty() && runs.back().kind == TextRun::Kind::Characters && runs.back().format == format) {
        runs.back().text.append(text);
        return;
    }
    runs.push_back(TextRun{TextRun::Kind::Characters, format, Text(text), {}});
}

void RichText::appendObject(TextRun::Kind kind, std::string object, const CharFormat &format)
{
    if (m_paragraphs.empty())
        m_paragraphs.emplace_back();
    m_paragraphs.back().runs.push_back(TextRun{kind, format, {}, std::move(object)});
}

} // namespace lumarind
