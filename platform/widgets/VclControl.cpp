/*
 * Wraps a Qt widget in a control that keeps its own bounds, parent and children, font and bound
 * action, and lays its children out the way the class library does. Bounds_ is the record the
 * layout works from: ApplyBounds writes it before it sets the widget's geometry, and the event
 * filter copies into it the resizes Qt makes on its own. AlignControls hands out strips of the
 * client area to aligned children, then moves anchored ones by the distances that
 * RememberAnchorDistances took when they were placed. Scaling changes every number in the tree
 * first and lays the tree out afterwards.
 */
#include "platform/widgets/VclControl.h"

#include "platform/widgets/VclAction.h"
#include "platform/widgets/VclForm.h"

#include <QEvent>
#include <QResizeEvent>

#include <cmath>

// Hears of resizes that do not come through SetBounds (the user drags a window
// edge, the window manager sizes a top-level window) and lays the children out again.
class TControlEventFilter : public QObject {
public:
    // The control deletes this filter in its destructor, so the raw pointer never outlives it.
    explicit TControlEventFilter(TControl* control) : Control_(control) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize && watched == Control_->Widget()) {
            const QSize size = static_cast<QResizeEvent*>(event)->size();
            // ApplyBounds stores the new size before it sets the widget's geometry, so its own
            // resizes match here and do not lay the children out a second time.
            if (size != Control_->Bounds_.size()) {
                Control_->Bounds_.setSize(size);
                Control_->AlignControls();
            }
        }
        // The widget still receives the resize.
        return false;
    }

private:
    TControl* Control_;
};

// Only a '\r' directly before '\n' is dropped: "a\r\nb" becomes "a\nb", while a lone '\r' stays.
std::string ToQtLineBreaks(const std::string& text) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
            result.push_back(text[i]);
    return result;
}

// Inverse of ToQtLineBreaks: "a\nb" becomes "a\r\nb", and an existing "\r\n" is left as it is.
std::string FromQtLineBreaks(const std::string& text) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            result.push_back('\r');
        result.push_back(text[i]);
    }
    return result;
}

TControl::TControl(TComponent* owner, QWidget* widget) : TComponent(owner), Widget_(widget) {
    // Starts from wherever the widget already stands.
    Bounds_ = QRect(Widget_->pos(), Widget_->size());
    EventFilter_ = new TControlEventFilter(this);
    Widget_->installEventFilter(EventFilter_);
    Font_.OnChange = [this] { FontChanged(); };
}

// Unlinking first stops the action from calling back into a control that is being destroyed.
// Children lose their parent pointer so they never erase themselves from this freed list.
TControl::~TControl() {
    SetAction(nullptr);
    for (TControl* child : Children_)
        child->Parent_ = nullptr;
    if (Parent_)
        std::erase(Parent_->Children_, this);
    delete EventFilter_;
    delete Widget_.data();
}

void TControl::SetName(const std::string& name) {
    TComponent::SetName(name);
    if (Widget_)
        Widget_->setObjectName(QString::fromStdString(name));
}

// The widget is shown only when the control is visible and has a parent; a top-level one waits for
// its form. Anchor distances are taken against the new parent before it realigns, so that pass
// leaves anchored children where they are.
void TControl::SetParent(TControl* parent) {
    if (parent == Parent_)
        return;
    if (Parent_)
        std::erase(Parent_->Children_, this);
    Parent_ = parent;
    if (Parent_)
        Parent_->Children_.push_back(this);
    if (Widget_) {
        Widget_->setParent(Parent_ ? Parent_->Widget() : nullptr);
        Widget_->setGeometry(Bounds_);
        Widget_->setVisible(Visible_ && Parent_);
    }
    if (Parent_ && ParentFont_)
        TakeParentFont();
    if (Parent_) {
        RememberAnchorDistances();
        Parent_->AlignControls();
    }
}

// Starts at the control itself, so a form is its own ParentForm.
TCustomForm* TControl::ParentForm() const {
    for (const TControl* control = this; control; control = control->Parent_)
        if (auto* form = dynamic_cast<const TCustomForm*>(control))
            return const_cast<TCustomForm*>(form);
    return nullptr;
}

// The anchor distances follow the new bounds. The parent realigns only for an aligned control,
// because an unaligned one is free to stand anywhere.
void TControl::SetBounds(int left, int top, int width, int height) {
    ApplyBounds(QRect(left, top, width, height));
    RememberAnchorDistances();
    if (Parent_ && Align_ != TAlign::alNone)
        Parent_->AlignControls();
}

// Only a change of size lays the children out again; a move leaves them as they are.
void TControl::ApplyBounds(const QRect& bounds) {
    const bool resized = bounds.size() != Bounds_.size();
    Bounds_ = bounds;
    if (Widget_)
        Widget_->setGeometry(Bounds_);
    if (resized)
        AlignControls();
}

// No frame is subtracted here; AlignControls takes FrameInset off itself.
int TControl::ClientWidth() const {
    return Width();
}

int TControl::ClientHeight() const {
    return Height();
}

void TControl::SetClientSize(int width, int height) {
    SetBounds(Left(), Top(), width, height);
}

void TControl::SetAlign(TAlign align) {
    Align_ = align;
    if (Parent_)
        Parent_->AlignControls();
}

void TControl::SetAnchors(const TAnchors& anchors) {
    Anchors_ = anchors;
    RememberAnchorDistances();
}

void TControl::SetBorderWidth(int width) {
    BorderWidth_ = width;
    AlignControls();
}

void TControl::SetVisible(bool visible) {
    Visible_ = visible;
    // A top-level window is shown by its form (Show, ShowModal), a child with its parent.
    if (Widget_ && Parent_)
        Widget_->setVisible(visible);
    if (Parent_ && Align_ != TAlign::alNone)
        Parent_->AlignControls();
}

// A control without a widget reports itself disabled.
bool TControl::Enabled() const {
    return Widget_ ? Widget_->isEnabled() : false;
}

void TControl::SetEnabled(bool enabled) {
    if (Widget_)
        Widget_->setEnabled(enabled);
}

std::string TControl::Hint() const {
    return Widget_ ? FromQtLineBreaks(Widget_->toolTip().toStdString()) : std::string();
}

void TControl::SetHint(const std::string& hint) {
    if (Widget_)
        Widget_->setToolTip(QString::fromStdString(ToQtLineBreaks(hint)));
}

void TControl::SetParentFont(bool value) {
    ParentFont_ = value;
    if (value && Parent_)
        TakeParentFont();
}

// Shows the font (face, size, style and the text colour) on the widget and hands it on
// to the children that follow their parent's font. A change that does not come from
// the parent makes the font the control's own.
void TControl::FontChanged() {
    if (!TakingParentFont_)
        ParentFont_ = false;
    if (Widget_) {
        Widget_->setFont(Font_.ToQFont());
        QPalette palette = Widget_->palette();
        const QColor text = ColorToQColor(Font_.Color());
        palette.setColor(QPalette::WindowText, text);
        palette.setColor(QPalette::Text, text);
        Widget_->setPalette(palette);
    }
    for (TControl* child : Children_)
        if (child->ParentFont_)
            child->TakeParentFont();
}

// Needs Parent_; every caller checks it first.
void TControl::TakeParentFont() {
    TakingParentFont_ = true;
    Font_.Assign(Parent_->Font_);
    TakingParentFont_ = false;
}

// The freed callback clears Action_, so a later SetAction or the destructor never unlinks from an
// action that is gone. ActionChanged shows the new action's state at once.
void TControl::SetAction(TAction* action) {
    if (Action_)
        Action_->UnlinkClient(this);
    Action_ = action;
    if (Action_) {
        Action_->LinkClient(
            this, [this] { ActionChanged(); }, [this] { Action_ = nullptr; });
        ActionChanged();
    }
}

// Checked is not carried over to the control here.
void TControl::ActionChanged() {
    if (!Action_)
        return;
    SetText(Action_->Caption());
    SetHint(Action_->Hint());
    SetEnabled(Action_->Enabled());
    SetVisible(Action_->Visible());
}

void TControl::DefinePublishedStrings(std::vector<TPublishedString>& list) {
    TComponent::DefinePublishedStrings(list);
    list.push_back(
        {"Hint", [this] { return Hint(); }, [this](const std::string& value) { SetHint(value); }});
}

// QRect::right() is left + width - 1, hence the extra 1. With a client width of 200 and a control
// at left 10, width 50: right() is 59, and AnchorRight_ = 200 - 59 - 1 = 140 free pixels.
void TControl::RememberAnchorDistances() {
    if (!Parent_)
        return;
    AnchorRight_ = Parent_->ClientWidth() - Bounds_.right() - 1;
    AnchorBottom_ = Parent_->ClientHeight() - Bounds_.bottom() - 1;
}

// Continuing that example with the parent grown to 300: right = 300 - 140 = 160. Anchored left
// too, setRight(159) stretches the width to 150; otherwise moveRight(159) keeps width 50 and moves
// the left edge to 110.
void TControl::ParentResized(int clientWidth, int clientHeight) {
    QRect bounds = Bounds_;
    if (Anchors_.Right) {
        const int right = clientWidth - AnchorRight_;
        if (Anchors_.Left)
            bounds.setRight(right - 1);
        else
            bounds.moveRight(right - 1);
    }
    if (Anchors_.Bottom) {
        const int bottom = clientHeight - AnchorBottom_;
        if (Anchors_.Top)
            bounds.setBottom(bottom - 1);
        else
            bounds.moveBottom(bottom - 1);
    }
    if (bounds != Bounds_)
        ApplyBounds(bounds);
}

// The class library's order: top, bottom, left and right edges take their strips from
// the remaining client rectangle in that order, then client-aligned controls fill what
// is left. Controls of one kind go in the order they were placed on the parent.
void TControl::AlignControls() {
    const int inset = BorderWidth_ + FrameInset();
    QRect rest(inset, inset, ClientWidth() - 2 * inset, ClientHeight() - 2 * inset);
    const auto place = [&](TAlign align) {
        for (TControl* child : Children_) {
            // Hidden children take no strip, so the others close the gap.
            if (child->Align_ != align || !child->Visible_)
                continue;
            QRect bounds = child->Bounds_;
            switch (align) {
            case TAlign::alTop:
                bounds = QRect(rest.left(), rest.top(), rest.width(), bounds.height());
                rest.setTop(rest.top() + bounds.height());
                break;
            case TAlign::alBottom:
                bounds = QRect(rest.left(), rest.bottom() + 1 - bounds.height(), rest.width(),
                               bounds.height());
                rest.setBottom(rest.bottom() - bounds.height());
                break;
            case TAlign::alLeft:
                bounds = QRect(rest.left(), rest.top(), bounds.width(), rest.height());
                rest.setLeft(rest.left() + bounds.width());
                break;
            case TAlign::alRight:
                bounds = QRect(rest.right() + 1 - bounds.width(), rest.top(), bounds.width(),
                               rest.height());
                rest.setRight(rest.right() - bounds.width());
                break;
            default:
                bounds = rest;
                break;
            }
            // A child whose size changes lays out its own children in turn.
            child->ApplyBounds(bounds);
        }
    };
    for (TAlign align :
         {TAlign::alTop, TAlign::alBottom, TAlign::alLeft, TAlign::alRight, TAlign::alClient})
        place(align);
    // Anchored children move only after the strips are handed out, against the full client size.
    for (TControl* child : Children_)
        if (child->Align_ == TAlign::alNone)
            child->ParentResized(ClientWidth(), ClientHeight());
}

namespace {
// Pixels scaled and rounded to the nearest, halves away from zero.
int Scaled(int pixels, int multiplier, int divisor) {
    // With 3/2: 1 becomes 2, and -1 becomes -2.
    return static_cast<int>(std::lround(double(pixels) * multiplier / divisor));
}
} // namespace

// A divisor of zero or an equal ratio changes nothing. All numbers are scaled before any layout
// runs, in two passes.
void TControl::ScaleBy(int multiplier, int divisor) {
    if (multiplier == divisor || divisor == 0)
        return;
    ScaleMetrics(multiplier, divisor);
    ApplyScaledLayout();
}

// The numbers of the whole tree first: laying a parent out reads its children's sizes,
// which must be scaled by then.
void TControl::ScaleMetrics(int multiplier, int divisor) {
    // With 3/2, a control at left 1, width 1 gets left 2 and right edge 3, so width 1. A neighbour
    // starting at 2 gets left 3, and the two still meet.
    if (Parent_) {
        // Edges, not sizes, are scaled, so a control that ended where the next one began
        // still does.
        const int left = Scaled(Bounds_.left(), multiplier, divisor);
        const int top = Scaled(Bounds_.top(), multiplier, divisor);
        Bounds_ =
            QRect(left, top, Scaled(Bounds_.left() + Bounds_.width(), multiplier, divisor) - left,
                  Scaled(Bounds_.top() + Bounds_.height(), multiplier, divisor) - top);
    } else {
        // A top-level window keeps its place on the screen; only its size scales.
        Bounds_.setSize(QSize(Scaled(Bounds_.width(), multiplier, divisor),
                              Scaled(Bounds_.height(), multiplier, divisor)));
    }
    BorderWidth_ = Scaled(BorderWidth_, multiplier, divisor);
    // The anchor gaps scale along, so the next parent resize keeps the scaled layout.
    AnchorRight_ = Scaled(AnchorRight_, multiplier, divisor);
    AnchorBottom_ = Scaled(AnchorBottom_, multiplier, divisor);
    for (TControl* child : Children_)
        child->ScaleMetrics(multiplier, divisor);
}

// Each parent lays itself out before its children, so aligned children have their final bounds
// before they lay out their own children.
void TControl::ApplyScaledLayout() {
    if (Widget_)
        Widget_->setGeometry(Bounds_);
    AlignControls();
    for (TControl* child : Children_)
        child->ApplyScaledLayout();
}
