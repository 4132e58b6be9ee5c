#pragma once

// For the tests of boxes that must show their whole text as they open: the rows of a memo's text
// that the reader cannot see as the memo stands, each wrapped row on its own.

#include "platform/forms/QtForms.h"
#include "platform/forms/StdCtrls.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

#include <string>
#include <vector>

// The rows that lie not wholly inside the memo's visible area, and a note when the memo can scroll
// at all; empty when every row is in sight.
inline std::vector<std::string> RowsOutOfSight(TMemo* memo)
{
    auto* edit = qobject_cast<QPlainTextEdit*>(memo->Impl()->Widget.data());
    if (!edit)
        return {"(no text box)"};
    std::vector<std::string> hidden;
    const QRect visible = edit->viewport()->rect();
    for (QTextBlock block = edit->document()->begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine row = layout->lineAt(i);
            QTextCursor at(block);
            at.setPosition(block.position() + row.textStart());
            if (!visible.contains(edit->cursorRect(at)))
                hidden.push_back(block.text().mid(row.textStart(), row.textLength()).toStdString());
        }
    }
    if (edit->verticalScrollBar()->maximum() != 0)
        hidden.push_back("(the box scrolls)");
    return hidden;
}
