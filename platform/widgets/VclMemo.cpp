/*
 * Backs TMemo with a QPlainTextEdit given to TControl at construction. Each method casts Widget()
 * back to it, and does nothing or returns empty text while Widget() is null. Text is converted
 * between line-break forms both ways.
 */
#include "platform/widgets/VclMemo.h"

#include <QPlainTextEdit>

namespace {
QPlainTextEdit* Edit(QWidget* widget) {
    // Holds because the constructor gives TControl a QPlainTextEdit.
    return static_cast<QPlainTextEdit*>(widget);
}
} // namespace

TMemo::TMemo(TComponent* owner) : TControl(owner, new QPlainTextEdit) {
    // A new memo shows no scroll bar until SetVerticalScrollBar(true) is called.
    SetVerticalScrollBar(false);
}

std::string TMemo::GetText() const {
    return Widget() ? FromQtLineBreaks(Edit(Widget())->toPlainText().toStdString()) : std::string();
}

void TMemo::SetText(const std::string& text) {
    if (Widget())
        Edit(Widget())->setPlainText(QString::fromStdString(ToQtLineBreaks(text)));
}

void TMemo::SetReadOnly(bool value) {
    if (Widget())
        Edit(Widget())->setReadOnly(value);
}

void TMemo::SetVerticalScrollBar(bool value) {
    if (Widget())
        Edit(Widget())->setVerticalScrollBarPolicy(value ? Qt::ScrollBarAsNeeded
                                                         : Qt::ScrollBarAlwaysOff);
}
