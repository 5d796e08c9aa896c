#pragma once

#include "core/tree/treeeditor.h"

namespace lumarind {

/// The tree editor with its editing commands open. A DocumentSession holds one and hands it
/// out only inside a DocumentSession::Transaction, which records and reports what each
/// command changes; programs see the plain TreeEditor (views, selection, find). Outside
/// the session only the editor's own tests and benchmarks construct one, to check the
/// commands on a bare document.
class TreeEditorCommands final : public TreeEditor {
public:
    using TreeEditor::TreeEditor;

    using TreeEditor::clearNote;
    using TreeEditor::createCopy;
    using TreeEditor::deleteItem;
    using TreeEditor::downALevel;
    using TreeEditor::dragMove;
    using TreeEditor::insertItem;
    using TreeEditor::itemModified;
    using TreeEditor::moveDown;
    using TreeEditor::moveUp;
    using TreeEditor::paste;
    using TreeEditor::removeItems;
    using TreeEditor::rename;
    using TreeEditor::upALevel;

    using TreeEditor::choosePercent;
    using TreeEditor::orderChildrenBy;
    using TreeEditor::setAscending;
    using TreeEditor::setPriority;
    using TreeEditor::statusClick;

    using TreeEditor::finishRestore;
    using TreeEditor::forgetRemoved;
    using TreeEditor::prepareRestore;
    using TreeEditor::restoreArrived;
    using TreeEditor::restoreMoving;
    using TreeEditor::setKeepRemoved;
    using TreeEditor::setRecorder;
    using TreeEditor::takeRemoved;
};

} // namespace lumarind
