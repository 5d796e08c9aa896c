#pragma once

#include "core/model/notedocument.h"
#include "core/tree/attributecommands.h"
#include "core/tree/treeeditor.h"
#include "device/forms/formframe.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QTabWidget;

namespace lumarind {

class GridPicker;
class IconBundle;
class LinksPane;
class NotePage;
class NotePagePort;
class OptionalDateEdit;

/// The item's pages: General (name, level, attributes, status), Details (style, task date
/// and duration, creation date), Links and Note. It edits a copy of the item's fields; the caller
/// stores values() and links() when the sheet was closed with OK.
class ItemPropertySheet : public FormFrame {
    Q_OBJECT
public:
    enum Page { General = 0, Details = 1, Links = 2, Note = 3 };
    static constexpr int kNameLimit = 95;
    static constexpr int kCategoryLimit = 64;
    static constexpr int kDurationLimit = 7;

    struct Setup {
        /// The item edited; a new one is not yet in the document.
        const NoteItem *item = nullptr;
        bool isNew = false;
        InsertLevel level = InsertLevel::Same;
        /// The folder relative file links are kept against (the documents folder).
        Text linkBase;
        /// Categories offered beside the document's (the calendar's, when the options ask).
        std::vector<Text> extraCategories;
        /// The program's note files and word processor for the Note page (none: not offered).
        NotePagePort *notePort = nullptr;
        /// A rich note goes straight to the word processor, and the sheet closes after.
        bool wordDirect = false;
    };

    /// Opens on page. Item links whose targets left the document are dropped at once, with
    /// a message that counts them.
    ItemPropertySheet(const NoteDocument &document, const IconBundle &icons, const Setup &setup, int page,
                      QWidget *parent = nullptr);

    ItemDialogValues values() const;
    InsertLevel level() const;
    std::vector<Text> links() const;
    /// The item an item link asked to show when it closed the sheet, else null.
    NoteItem *revealAfterClose() const { return m_reveal; }

    /// OK: an existing item's empty name is refused with a message and the sheet stays.
    void accept() override;

    QTabWidget *pages() const { return m_pages; }
    QComboBox *nameBox() const { return m_name; }
    QComboBox *levelBox() const { return m_level; }
    QComboBox *priorityBox() const { return m_priority; }
    QComboBox *categoryBox() const { return m_category; }
    QComboBox *typeBox() const { return m_type; }
    QCheckBox *autoBox() const { return m_auto; }
    QCheckBox *completedBox() const { return m_completed; }
    QSpinBox *percentBox() const { return m_percent; }
    GridPicker *iconPicker() const { return m_icon; }
    GridPicker *colourPicker() const { return m_colour; }
    QCheckBox *italicBox() const { return m_italic; }
    QCheckBox *showIconBox() const { return m_showIcon; }
    OptionalDateEdit *dueDateBox() const { return m_dueDate; }
    QLineEdit *durationBox() const { return m_duration; }
    QComboBox *unitBox() const { return m_unit; }
    QLabel *createdLabel() const { return m_created; }
    LinksPane *linksPane() const { return m_linksPane; }
    /// The item's note, rich or plain by the document's kind.
    NotePage *notePage() const { return m_notePage; }

private:
    QWidget *makeGeneralPage(const NoteDocument &document, const IconBundle &icons);
    QWidget *makeDetailsPage();
    QWidget *makeLinksPage(const NoteDocument &document, const IconBundle &icons);
    void applyStatusRules();

    Setup m_setup;
    ItemAttributes m_attributes;
    /// The links the Links page shows: the item's, less the broken item links.
    NoteItem m_linkHolder;
    NoteItem *m_reveal = nullptr;
    QTabWidget *m_pages;
    QComboBox *m_name = nullptr;
    QComboBox *m_level = nullptr;
    QComboBox *m_priority = nullptr;
    QComboBox *m_category = nullptr;
    QComboBox *m_type = nullptr;
    QCheckBox *m_auto = nullptr;
    QCheckBox *m_completed = nullptr;
    QSpinBox *m_percent = nullptr;
    GridPicker *m_icon = nullptr;
    GridPicker *m_colour = nullptr;
    QCheckBox *m_italic = nullptr;
    QCheckBox *m_showIcon = nullptr;
    OptionalDateEdit *m_dueDate = nullptr;
    QLineEdit *m_duration = nullptr;
    QComboBox *m_unit = nullptr;
    QLabel *m_created = nullptr;
    LinksPane *m_linksPane = nullptr;
    NotePage *m_notePage = nullptr;
};

} // namespace lumarind
