/*
 * Turns OPML bytes into a NoteDocument by running libxml2's SAX2 parser with callbacks that
 * forward to one OpmlReader. The reader keeps two stacks: one entry per open element, classified
 * by name and parent, and the tree nodes that new outlines attach to, with the list title at the
 * bottom. Item ids are collected as outlines arrive, so item links and the current item are
 * resolved in finish once the whole tree exists. The first failure is kept, parsing stops, and the
 * document is reset to an empty untitled one. textFromHtml decodes the names and head titles of
 * outlines that carry none of Lumarind's attributes.
 */
#include "core/exchange/opmlimport.h"

#include "core/exchange/opmlvocabulary.h"
#include "core/exchange/textimport.h"
#include "core/platform/base64.h"
#include "core/richnote/richnoteconverter.h"

#include <charconv>
#include <cstring>
#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <limits>
#include <memory>
#include <unordered_map>
#include <vector>

namespace lumarind {

namespace {

using namespace opml;

/// Element nesting allowed around and between the outlines (opml, body, links and the like).
constexpr size_t kMaxElementDepth = kMaxOutlineDepth + 16;

// libxml2 passes null for an absent namespace URI or prefix, so a missing value reads as an empty
// view and unprefixed names compare equal to "".
std::string_view view(const xmlChar *text)
{
    return text ? std::string_view(reinterpret_cast<const char *>(text)) : std::string_view();
}

/// One attribute as SAX2 hands it over.
struct Attribute {
    std::string_view local;
    std::string_view uri;
    std::string value; ///< UTF-8, with the parser's "&#38;" for "&" turned back
};

// Without entity substitution the parser keeps every "&" of an attribute value, whether written
// as "&amp;" or "&#38;", as the reference "&#38;" (a bare "&" cannot occur: it would be a
// reference to an entity, and none may be declared). This gives the value back.
std::string attributeValue(const xmlChar *begin, const xmlChar *end)
{
    // SAX2 attribute values are not NUL-terminated; they are given as a begin and end pointer.
    // Example: "a&#38;b" becomes "a&b".
    std::string_view raw(reinterpret_cast<const char *>(begin), static_cast<size_t>(end - begin));
    std::string value;
    value.reserve(raw.size());
    for (size_t at = 0; at < raw.size();) {
        // Near the end, compare looks at fewer than 5 characters and reports a mismatch, so it
        // never reads past the value.
        if (raw.compare(at, 5, "&#38;") == 0) {
            value += '&';
            at += 5;
        } else {
            value += raw[at++];
        }
    }
    return value;
}

// The whole text must be digits of the type's range: "12x" fails the end check, "300" fails for
// uint8_t as out of range, and a leading "+" or "-" fails for unsigned types.
template<typename Number> std::optional<Number> parseNumber(std::string_view text)
{
    Number value{};
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

/// "YYYY-MM-DDTHH:MM:SS.mmm", each field a decimal number of 16 bits as the writer gives it.
std::optional<CalendarTime> parseTime(std::string_view text)
{
    // Each field is cut at the next expected separator, and the last runs to the end. Example:
    // "1-2-3T4:5:6.7" gives year 1, month 2, day 3, 4:05:06 and 7 ms; a missing separator or an
    // empty field gives nullopt.
    uint16_t fields[7] = {};
    constexpr char kSeparators[] = {'-', '-', 'T', ':', ':', '.'};
    size_t at = 0;
    for (size_t i = 0; i < 7; ++i) {
        size_t end = i < 6 ? text.find(kSeparators[i], at) : text.size();
        if (end == std::string_view::npos)
            return std::nullopt;
        const std::optional<uint16_t> value = parseNumber<uint16_t>(text.substr(at, end - at));
        if (!value)
            return std::nullopt;
        fields[i] = *value;
        at = end + 1;
    }
    CalendarTime t;
    t.year = fields[0];
    t.month = fields[1];
    t.day = fields[2];
    t.hour = fields[3];
    t.minute = fields[4];
    t.second = fields[5];
    t.millisecond = fields[6];
    // The weekday is computed from the date; readOutline can still replace it with a stored
    // weekday attribute.
    t.dayOfWeek = weekdayOf(t);
    return t;
}

// The bytes are UTF-16LE, low byte first, so 0x41 0x00 gives u'A'. An odd byte count is refused.
// Units are copied as they are, lone surrogates included.
std::optional<Text> utf16FromBase64(std::string_view base64)
{
    std::optional<std::vector<uint8_t>> bytes = base64Decode(base64);
    if (!bytes || bytes->size() % 2)
        return std::nullopt;
    Text text;
    text.reserve(bytes->size() / 2);
    for (size_t i = 0; i < bytes->size(); i += 2)
        text.push_back(static_cast<char16_t>((*bytes)[i] | ((*bytes)[i + 1] << 8)));
    return text;
}

// An item link whose target id may belong to an outline not yet read. It records which entry of
// which item's links finish must rewrite.
struct PendingLink {
    NoteItem *item;
    size_t index;
    uint32_t target;
};

// Holds the state of one read. Every libxml callback reaches it through the context's userData.
class OpmlReader {
public:
    explicit OpmlReader(NoteDocument &document) : m_document(document) {}

    OutlineImportResult read(std::string_view bytes)
    {
        if (bytes.empty())
            return Failure(OutlineImportFailure{OutlineImportError::Malformed, 1, 1, "the file is empty"});
        // libxml2 takes the buffer length as an int, so larger inputs cannot be handed over.
        if (bytes.size() > size_t(std::numeric_limits<int>::max()))
            return Failure(OutlineImportFailure{OutlineImportError::ReadFailed, 0, 0, {}});
        xmlParserCtxtPtr ctxt = xmlCreateMemoryParserCtxt(bytes.data(), static_cast<int>(bytes.size()));
        if (!ctxt)
            return Failure(OutlineImportFailure{OutlineImportError::ReadFailed, 0, 0, {}});
        // The context is freed on every return below. Once the handler is set as ctxt->sax, it is
        // freed with the context.
        std::unique_ptr<xmlParserCtxt, void (*)(xmlParserCtxtPtr)> owner(ctxt, xmlFreeParserCtxt);
        // No entity substitution, no document type loaded, nothing fetched from a network.
        // XML_PARSE_HUGE only lifts the parser's own nesting limit of 256, which deep outlines
        // exceed: the reader keeps its own limit, and entities are refused before any use.
        xmlCtxtUseOptions(ctxt, XML_PARSE_NONET | XML_PARSE_HUGE | XML_PARSE_NOCDATA);
        // The handler is allocated with xmlMalloc because the context releases it with xmlFree. It
        // is zeroed so that every callback not set here is absent: comments, processing
        // instructions and the like are dropped. XML_SAX2_MAGIC makes libxml call the
        // namespace-aware startElementNs and endElementNs.
        auto *handler = static_cast<xmlSAXHandler *>(xmlMalloc(sizeof(xmlSAXHandler)));
        if (!handler)
            return Failure(OutlineImportFailure{OutlineImportError::ReadFailed, 0, 0, {}});
        std::memset(handler, 0, sizeof(xmlSAXHandler));
        handler->initialized = XML_SAX2_MAGIC;
        handler->startElementNs = &OpmlReader::onStart;
        handler->endElementNs = &OpmlReader::onEnd;
        handler->characters = &OpmlReader::onCharacters;
        handler->internalSubset = &OpmlReader::onDocumentType;
        handler->entityDecl = &OpmlReader::onEntity;
        handler->serror = &OpmlReader::onError;
        // Releases the default handler that came with the context before replacing it.
        xmlFree(ctxt->sax);
        ctxt->sax = handler;
        ctxt->userData = this;
        m_ctxt = ctxt;

        // Items attach to a fresh root. Display flags start at zero, so only body attributes set
        // them. The note kind stays plain unless lm:noteKind says rich.
        m_document.clear();
        m_document.newDocument({}, NoteKind::Plain);
        m_document.display() = DisplayFlags{};
        // One timestamp shared as the creation time of every item from another program.
        m_created = CalendarTime::localNow();
        // The list title is the bottom parent, so top-level outlines become its children.
        m_parents.push_back(&m_document.root());

        const int parsed = xmlParseDocument(ctxt);
        // Errors reported through onError already carry a position and message. This generic
        // failure is used only when none was recorded.
        if (!m_failure && (parsed != 0 || !ctxt->wellFormed))
            fail(OutlineImportError::Malformed, "not well-formed XML");
        if (!m_failure && !m_sawOpml)
            fail(OutlineImportError::Malformed, "the file holds no <opml> element");
        // Items appended before the failure are discarded with the replaced document.
        if (m_failure) {
            m_document.clear();
            m_document.newDocument({}, NoteKind::Plain);
            return Failure(*m_failure);
        }
        finish();
        return m_summary;
    }

private:
    static OpmlReader &self(void *context) { return *static_cast<OpmlReader *>(context); }

    // SAX2 packs five pointers per attribute: local name, prefix, URI, value start and value end.
    // Namespace declarations and the defaulted count are not used.
    static void onStart(void *context, const xmlChar *local, const xmlChar *, const xmlChar *uri, int,
                        const xmlChar **, int attributeCount, int, const xmlChar **attributes)
    {
        OpmlReader &reader = self(context);
        std::vector<Attribute> list;
        list.reserve(static_cast<size_t>(attributeCount));
        for (int i = 0; i < attributeCount; ++i) {
            const xmlChar **a = attributes + 5 * i;
            list.push_back({view(a[0]), view(a[2]), attributeValue(a[3], a[4])});
        }
        reader.start(view(local), view(uri), list);
    }

    static void onEnd(void *context, const xmlChar *, const xmlChar *, const xmlChar *)
    {
        self(context).end();
    }

    // Text is kept only inside <head><title>. It may arrive in several chunks, hence the append.
    static void onCharacters(void *context, const xmlChar *text, int length)
    {
        OpmlReader &reader = self(context);
        if (reader.m_inTitle)
            reader.m_headTitle.append(reinterpret_cast<const char *>(text), static_cast<size_t>(length));
    }

    // Called for any <!DOCTYPE>, so a document type is refused even when it declares no entities.
    static void onDocumentType(void *context, const xmlChar *, const xmlChar *, const xmlChar *)
    {
        self(context).fail(OutlineImportError::Refused, "the file declares a document type (<!DOCTYPE>), "
                                                        "which OPML does not use");
    }

    static void onEntity(void *context, const xmlChar *, int, const xmlChar *, const xmlChar *, xmlChar *)
    {
        self(context).fail(OutlineImportError::Refused,
                           "the file declares entities, which OPML does not use");
    }

    // Warnings are skipped and only the first error is kept, with trailing newlines and spaces
    // trimmed. The parser is not stopped here, but start ignores every later element once
    // m_failure is set.
    static void onError(void *context, xmlErrorPtr error)
    {
        OpmlReader &reader = self(context);
        if (!error || error->level < XML_ERR_ERROR || reader.m_failure)
            return;
        std::string message = error->message ? error->message : "";
        while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
            message.pop_back();
        reader.m_failure =
            OutlineImportFailure{OutlineImportError::Malformed, size_t(std::max(error->line, 0)),
                                 size_t(std::max(error->int2, 0)), std::move(message)};
    }

    // The first failure wins and takes the parser's current position. readOutline and readBody may
    // keep going after a call, since read discards the document anyway.
    void fail(OutlineImportError error, std::string detail)
    {
        if (m_failure)
            return;
        m_failure =
            OutlineImportFailure{error, size_t(std::max(xmlSAX2GetLineNumber(m_ctxt), 0)),
                                 size_t(std::max(xmlSAX2GetColumnNumber(m_ctxt), 0)), std::move(detail)};
        xmlStopParser(m_ctxt);
    }

    // Attributes without a prefix have an empty URI, so only lm-prefixed ones match.
    bool ours(const Attribute &a) const { return a.uri == kNamespace; }

    // Every element pushes an entry, recognised or not, so that each end pops its own. A known
    // element is recognised only under the right parent. An <outline> inside an unknown element
    // under <body> stays Other, and so do all outlines within it.
    void start(std::string_view local, std::string_view uri, const std::vector<Attribute> &attributes)
    {
        if (m_failure)
            return;
        m_elements.push_back(Element::Other);
        // Checked after the push, so the count includes this element.
        if (m_elements.size() > kMaxElementDepth)
            return fail(OutlineImportError::TooDeep, "nested too deeply");
        const size_t depth = m_elements.size();
        const Element parent = depth >= 2 ? m_elements[depth - 2] : Element::Other;
        if (depth == 1) {
            // The root must be an <opml> in no namespace.
            if (local != "opml" || !uri.empty())
                return fail(OutlineImportError::Malformed, "the root element is not <opml>");
            m_sawOpml = true;
            m_elements.back() = Element::Opml;
        } else if (uri.empty() && parent == Element::Opml && local == "head") {
            m_elements.back() = Element::Head;
        } else if (uri.empty() && parent == Element::Head && local == "title") {
            m_elements.back() = Element::Title;
            m_inTitle = true;
        } else if (uri.empty() && parent == Element::Opml && local == "body") {
            m_elements.back() = Element::Body;
            readBody(attributes);
        } else if (uri.empty() && (parent == Element::Body || parent == Element::Outline) &&
                   local == "outline") {
            m_elements.back() = Element::Outline;
            // m_parents holds the list title plus one entry per open outline. With a limit of N,
            // the N-th nested outline finds N entries and is read; the next one finds N+1 and is
            // refused.
            if (m_parents.size() > kMaxOutlineDepth)
                return fail(OutlineImportError::TooDeep, "the outline is nested too deeply");
            readOutline(attributes);
        } else if (uri == kNamespace && parent == Element::Outline && local == kLink) {
            readLink(attributes);
        }
    }

    // Only Outline entries pushed a parent in readOutline, so only they pop one.
    void end()
    {
        if (m_elements.empty())
            return;
        if (m_elements.back() == Element::Outline)
            m_parents.pop_back();
        if (m_elements.back() == Element::Title)
            m_inTitle = false;
        m_elements.pop_back();
    }

    // On a bad value the target keeps its previous contents and the failure names the lm
    // attribute.
    template<typename Number> void number(const Attribute &a, Number &into)
    {
        if (std::optional<Number> value = parseNumber<Number>(a.value))
            into = *value;
        else
            fail(OutlineImportError::Malformed,
                 "the attribute " + std::string(kPrefix) + ":" + std::string(a.local) + " is not a number");
    }

    // Read as a uint8_t: "0" is false, "2" is true, and "256" fails as out of range.
    bool flag(const Attribute &a)
    {
        uint8_t value = 0;
        number(a, value);
        return value != 0;
    }

    /// A text attribute: its UTF-16 twin (see kUtf16Suffix) when it has one.
    Text text(const std::vector<Attribute> &attributes, const Attribute &a)
    {
        // The twin is always looked up in Lumarind's namespace, even for an unprefixed base:
        // "text" looks for lm:text-utf16. A twin that is not valid base64 records a failure, and
        // the UTF-8 value is used.
        const std::string twin = std::string(a.local) + std::string(kUtf16Suffix);
        for (const Attribute &other : attributes) {
            if (ours(other) && other.local == twin) {
                if (std::optional<Text> exact = utf16FromBase64(other.value))
                    return *exact;
                fail(OutlineImportError::Malformed,
                     "the attribute " + std::string(kPrefix) + ":" + twin + " is not base64");
            }
        }
        return fromUtf8(a.value);
    }

    // readOutline skips twins because text() has already read them. readBody lets them reach
    // readBase, which matches none of them.
    bool isTwin(const Attribute &a) const { return ours(a) && a.local.ends_with(kUtf16Suffix); }

    // Shared by the list title and items. An unknown name is neither read nor counted.
    void readBase(const Attribute &a, TreeNode &node)
    {
        if (a.local == kIcon) {
            uint16_t icon = 0;
            number(a, icon);
            node.setIcon(icon);
        } else if (a.local == kExpanded) {
            node.setExpandedFlag(flag(a));
        } else if (a.local == kAscending) {
            node.setAscending(flag(a));
        } else if (a.local == kChildOrder) {
            uint16_t key = 0;
            number(a, key);
            node.setChildOrderKey(key);
        }
    }

    // Any lm attribute on <body> marks the file as Lumarind's own, which decides in finish how the
    // head title is read.
    void readBody(const std::vector<Attribute> &attributes)
    {
        ListTitle &root = m_document.root();
        for (const Attribute &a : attributes) {
            if (!ours(a)) {
                ++m_summary.ignoredAttributes;
                continue;
            }
            m_ownFile = true;
            m_summary.documentSettings = true;
            DisplayFlags &d = m_document.display();
            if (a.local == kNoteKind) {
                // Any value other than "rich" gives plain notes.
                m_document.setNoteKind(a.value == "rich" ? NoteKind::Rich : NoteKind::Plain);
            } else if (a.local == kViewMode) {
                uint16_t mode = 0;
                number(a, mode);
                m_document.setViewMode(mode);
            } else if (a.local == kViewOrder) {
                uint16_t key = 0;
                number(a, key);
                m_document.setViewOrderKey(key);
            } else if (a.local == kViewAscending) {
                m_document.setViewAscending(flag(a));
            } else if (a.local == kHideCompleted) {
                d.hideCompleted = flag(a);
            } else if (a.local == kNoteWindow) {
                d.noteWindow = flag(a);
            } else if (a.local == kShowDueDate) {
                d.showDueDate = flag(a);
            } else if (a.local == kShowStatistics) {
                d.showStatistics = flag(a);
            } else if (a.local == kHideStatus) {
                number(a, d.hideStatusMask);
            } else if (a.local == kCurrent) {
                // Kept as an id because the outlines come after <body>; finish turns it into an
                // item.
                number(a, m_current);
            } else if (a.local == kTitle) {
                // Takes precedence over <head><title> in finish.
                m_title = text(attributes, a);
            } else if (a.local == kTitleDepth) {
                uint32_t depth = 0;
                number(a, depth);
                root.setDepth(depth);
            } else {
                readBase(a, root);
            }
        }
    }

    // The item is built unattached and owned here until it is appended. It then becomes the parent
    // of any nested outlines until its end tag.
    void readOutline(const std::vector<Attribute> &attributes)
    {
        std::unique_ptr<NoteItem> owned = NoteItem::forReading();
        NoteItem &item = *owned;
        ItemAttributes &at = item.attributes();
        bool own = false;
        // Decided before any attribute is read, because it changes how "text" is decoded and
        // whether defaults apply. One lm attribute is enough.
        for (const Attribute &a : attributes)
            own = own || ours(a);
        // Items from other programs get the imported icon and the shared creation time. Lumarind's
        // own items take these from their attributes.
        if (!own) {
            item.setIcon(kImportedItemIcon);
            at.created = m_created;
        }
        std::optional<Text> note;
        std::optional<std::vector<uint8_t>> noteBytes;
        std::optional<uint16_t> dueWeekday, createdWeekday;
        for (const Attribute &a : attributes) {
            if (!ours(a)) {
                // A name from another program is decoded as HTML. Example: text="Tom &amp;amp;
                // Jerry" reaches here as "Tom &amp; Jerry" and becomes "Tom & Jerry".
                if (a.uri.empty() && a.local == "text")
                    item.setName(own ? text(attributes, a) : textFromHtml(fromUtf8(a.value)));
                else if (a.uri.empty() && a.local == "_note")
                    note = fromUtf8(a.value);
                else
                    ++m_summary.ignoredAttributes;
                continue;
            }
            if (isTwin(a))
                continue;
            if (a.local == kNoteBytes) {
                // On bad base64 noteBytes stays empty, so _note would be used, but the recorded
                // failure discards the item anyway.
                noteBytes = base64Decode(a.value);
                if (!noteBytes)
                    fail(OutlineImportError::Malformed, "the note bytes are not base64");
            } else if (a.local == kId) {
                uint32_t id = 0;
                number(a, id);
                // Id 0 means none and is not registered. For a repeated id, emplace keeps the
                // first item.
                if (id != 0)
                    m_byId.emplace(id, &item);
            } else if (a.local == kPriority) {
                number(a, at.priority);
            } else if (a.local == kCategory) {
                at.category = text(attributes, a);
            } else if (a.local == kStatusType) {
                number(a, at.statusType);
            } else if (a.local == kPercent) {
                number(a, at.percentComplete);
            } else if (a.local == kAutoUpdate) {
                at.autoUpdate = flag(a);
            } else if (a.local == kDue || a.local == kCreated) {
                std::optional<CalendarTime> time = parseTime(a.value);
                if (!time)
                    fail(OutlineImportError::Malformed, "the attribute " + std::string(kPrefix) + ":" +
                                                            std::string(a.local) + " is not a date and time");
                (a.local == kDue ? at.dueDate : at.created) = time.value_or(CalendarTime{});
            } else if (a.local == kDueWeekday) {
                // emplace starts the weekday at 0 before number fills it in.
                number(a, dueWeekday.emplace());
            } else if (a.local == kCreatedWeekday) {
                number(a, createdWeekday.emplace());
            } else if (a.local == kDuration) {
                at.durationText = text(attributes, a);
            } else if (a.local == kDurationUnit) {
                number(a, at.durationUnit);
            } else if (a.local == kColour) {
                number(a, at.colour);
            } else if (a.local == kShowIcon) {
                at.showIcon = flag(a);
            } else if (a.local == kItalic) {
                at.italic = flag(a);
            } else {
                readBase(a, item);
            }
        }
        // Applied after the loop because a later due or created attribute would recompute the
        // weekday in parseTime and overwrite it.
        if (dueWeekday)
            at.dueDate.dayOfWeek = *dueWeekday;
        if (createdWeekday)
            at.created.dayOfWeek = *createdWeekday;
        // Stored bytes take priority over _note. Empty bytes leave the item without a note. The
        // note kind is already known, since <body> attributes are read before any outline.
        if (noteBytes) {
            if (!noteBytes->empty())
                item.setNote(std::move(*noteBytes));
        } else if (note && !note->empty()) {
            if (m_document.noteKind() == NoteKind::Rich)
                item.setNote(RichNoteConverter::fromPlainText(*note));
            else
                item.setPlainNoteText(*note);
        }
        // The item's category is registered with the document.
        m_document.addCategory(at.category);
        ++m_summary.items;
        // The new child becomes the innermost parent until end pops it.
        m_parents.push_back(m_parents.back()->appendLoadedChild(std::move(owned)));
    }

    // Adds one link to the innermost outline's item. Only the first href or item attribute counts.
    void readLink(const std::vector<Attribute> &attributes)
    {
        NoteItem *item = asItem(m_parents.back());
        if (!item)
            return;
        for (const Attribute &a : attributes) {
            if (a.uri.empty() && a.local == kHref) {
                item->links().push_back(text(attributes, a));
                return;
            }
            if (a.uri.empty() && a.local == kItem) {
                uint32_t target = 0;
                number(a, target);
                // An item link gets a placeholder now, so links keep their stored order. finish
                // fills in the target once every id is known.
                item->links().push_back(itemLinkText(0));
                m_pendingLinks.push_back({item, item->links().size() - 1, target});
                return;
            }
        }
    }

    // Unknown link targets become 0. The list title comes from lm:title first, then from a
    // Lumarind file's head title read as plain UTF-8, then from another program's head title read
    // as HTML. Progress is recomputed last, over the complete tree.
    void finish()
    {
        for (const PendingLink &link : m_pendingLinks) {
            auto found = m_byId.find(link.target);
            link.item->links()[link.index] =
                itemLinkText(found == m_byId.end() ? 0 : found->second->handle());
        }
        if (m_title)
            m_document.root().setName(*m_title);
        else if (m_ownFile)
            m_document.root().setName(fromUtf8(m_headTitle));
        else if (!m_headTitle.empty())
            m_document.root().setName(textFromHtml(fromUtf8(m_headTitle)));
        // A current id of 0 means no item is selected.
        if (auto found = m_byId.find(m_current); m_current != 0 && found != m_byId.end())
            m_document.setCurrentItem(found->second);
        recomputeAllProgress(m_document.root());
    }

    // Other also covers recognised names found under the wrong parent.
    enum class Element { Other, Opml, Head, Title, Body, Outline };

    NoteDocument &m_document;
    xmlParserCtxtPtr m_ctxt = nullptr;
    std::vector<Element> m_elements;
    std::vector<TreeNode *> m_parents; // the list title and the open outlines' items; not owned
    // Id to item, filled as outlines are read. The first item wins for a repeated id.
    std::unordered_map<uint32_t, NoteItem *> m_byId;
    std::vector<PendingLink> m_pendingLinks;
    std::optional<OutlineImportFailure> m_failure;
    OutlineImportSummary m_summary;
    CalendarTime m_created;
    std::string m_headTitle;
    std::optional<Text> m_title;
    uint32_t m_current = 0;
    // True only between the start and end of <head><title>, so onCharacters keeps only that text.
    bool m_inTitle = false;
    bool m_sawOpml = false;
    // Set by any lm attribute on <body>.
    bool m_ownFile = false;
};

struct NamedEntity {
    std::u16string_view name;
    char16_t character;
};
// Only these names are decoded. Any other named entity stays in the text as written.
constexpr NamedEntity kNamedEntities[] = {
    {u"amp", u'&'},         {u"lt", u'<'},        {u"gt", u'>'},         {u"quot", u'"'},
    {u"apos", u'\''},       {u"nbsp", u'\u00A0'}, {u"ndash", u'\u2013'}, {u"mdash", u'\u2014'},
    {u"hellip", u'\u2026'}, {u"copy", u'\u00A9'}, {u"reg", u'\u00AE'},   {u"trade", u'\u2122'}};

} // namespace

// A new reader per call, so no state carries over between reads.
OutlineImportResult readOpml(std::string_view bytes, NoteDocument &document)
{
    return OpmlReader(document).read(bytes);
}

// A '<' drops everything through the next '>'; without a closing '>' it is kept. "&#233;" gives é,
// "&#x2014;" gives an em dash, and "&amp;" gives "&". "&foo;", "&#0;" and "&#xD800;" stay as
// written.
Text textFromHtml(TextView html)
{
    Text out;
    out.reserve(html.size());
    for (size_t at = 0; at < html.size();) {
        const char16_t c = html[at];
        if (c == u'<') {
            const size_t close = html.find(u'>', at);
            if (close != TextView::npos) {
                at = close + 1;
                continue;
            }
        } else if (c == u'&') {
            const size_t semicolon = html.find(u';', at);
            // The name between '&' and ';' may be at most 9 characters; a longer run is left as
            // text.
            if (semicolon != TextView::npos && semicolon - at <= 10) {
                const TextView name = html.substr(at + 1, semicolon - at - 1);
                std::optional<char32_t> decoded;
                if (name.size() > 1 && name[0] == u'#') {
                    const bool hex = name[1] == u'x' || name[1] == u'X';
                    char32_t value = 0;
                    bool digits = name.size() > (hex ? 2u : 1u);
                    for (size_t i = hex ? 2 : 1; i < name.size() && digits; ++i) {
                        const char16_t d = name[i];
                        const int digit = d >= u'0' && d <= u'9'          ? d - u'0'
                                          : hex && d >= u'a' && d <= u'f' ? d - u'a' + 10
                                          : hex && d >= u'A' && d <= u'F' ? d - u'A' + 10
                                                                          : -1;
                        // The check comes before the multiply, so value stays below 0x10FFFF * 16
                        // + 16 and cannot overflow char32_t. Example: "&#1114112;" (0x110000)
                        // passes this loop but fails the range check below.
                        digits = digit >= 0 && value <= 0x10FFFF;
                        value = value * (hex ? 16 : 10) + static_cast<char32_t>(std::max(digit, 0));
                    }
                    // Rejects zero, values past Unicode and surrogate code points.
                    if (digits && value > 0 && value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF))
                        decoded = value;
                } else {
                    for (const NamedEntity &entity : kNamedEntities)
                        if (entity.name == name)
                            decoded = entity.character;
                }
                if (decoded) {
                    // Appends the decoded code point, then continues after the ';'.
                    appendUtf16(out, *decoded);
                    at = semicolon + 1;
                    continue;
                }
            }
        }
        // An unmatched '<', an undecodable '&' or any other character is copied and scanning moves
        // on by one.
        out.push_back(c);
        ++at;
    }
    return out;
}

} // namespace lumarind
