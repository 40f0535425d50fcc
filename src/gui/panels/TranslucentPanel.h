#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QSize>
#include <QString>

class QPushButton;
class QSlider;

// The frame shared by the translucent black panels beside the main window (Window1d,
// Window1f, Window1f1, Window1h): the window style, the opacity held by a hidden slider
// with its floor, the start level, File > Close and the menu state while a panel is in
// front. A panel derives from it, gives its form's frame settings to the constructor,
// builds its own controls on content() and says where it goes in placement().
//
// A panel is a single instance that lives from its first use until it is closed:
// closing destroys it, and the next use builds a new one that opens again. The opening
// runs once per instance, in this order: the title, the placement, the start level,
// then the panel's content; only then does the panel show.
class TranslucentPanel : public QMainWindow
{
    Q_OBJECT

public:
    // Rounded: a titled window with close, minimise and zoom buttons that comes to the
    // front when it opens. Floating: a close box only, above every other window, shown
    // without taking the keyboard from the window the user is working in.
    enum class Kind { Rounded, Floating };

    static constexpr int kNoStartLevel = -1;
    static constexpr float kOpacityFloor = 0.1f;

    struct Form
    {
        QString name; // the window's objectName, e.g. "Window1d"
        QSize size;   // the content's size at creation, also its minimum
        Kind kind = Kind::Rounded;
        int startLevel = kNoStartLevel; // pushed by UpdateButton1 when the panel opens
        bool bindsFileClose = false;    // File > Close acts on the panel
    };

    ~TranslucentPanel() override;

    // The opacity of an opacity level against the slider's maximum: level / maximum in
    // single precision, never below the floor, so a panel never becomes invisible.
    static float opacityOfLevel(int level, int maximum);

    // Brings an open panel forward; its opening does not run again.
    void bringForward();

    // Closed panels are destroyed soon after and never reused.
    bool isClosed() const { return m_closed; }

    // The area the panel's own controls go on, in form coordinates: black, below the
    // menu bar.
    QWidget *content() const { return m_content; }

    // --- Hidden frame controls -------------------------------------------------------
    // The opacity level, 0 to 100; only code sets it.
    QSlider *Slider1 = nullptr;
    // Sets the start level; only in a panel that has one.
    QPushButton *UpdateButton1 = nullptr;

    void Slider1_ValueChanged();
    void UpdateButton1_Action();
    void AddMenuHandlers();
    bool _FileClose_Action();
    void Event_EnableMenuItems();
    // The opening (see above); run once, by openedInstance.
    void Event_Open();

protected:
    explicit TranslucentPanel(const Form &form);

    // Where the panel's frame goes when it opens, in screen coordinates. It is placed
    // once and not moved with the main window afterwards.
    virtual QPoint placement() const = 0;
    // Computes and fills the panel's content; runs at the start level. Nothing by default.
    virtual void fillContent() {}

    // The panel kept in slot: when there is none (or it was closed) make() builds a new
    // one, whose opening runs before it shows. An open panel is returned as it is, neither
    // placed again nor brought forward.
    template<class Panel, class Make>
    static Panel *openedInstance(QPointer<Panel> &slot, Make make)
    {
        if (slot.isNull() || slot->isClosed()) {
            slot = make();
            slot->Event_Open();
            slot->showOpened();
        }
        return slot;
    }

    // What a command that shows the panel does: a new panel as openedInstance makes it, or
    // the open one brought forward as it is.
    template<class Panel, class Make>
    static Panel *shownInstance(QPointer<Panel> &slot, Make make)
    {
        const bool wasOpen = isOpen(slot);
        Panel *panel = openedInstance(slot, make);
        if (wasOpen)
            panel->bringForward();
        return panel;
    }

    template<class Panel>
    static bool isOpen(const QPointer<Panel> &slot)
    {
        return !slot.isNull() && !slot->isClosed();
    }

    // Placements read from the main window's frame at this moment: its top `above` pixels
    // above the main window's top, centred on it; or its left edge 6 pixels right of the
    // main window's right edge.
    static QPoint overMainWindow(int ownWidth, int above);
    static QPoint besideMainWindow(int above);
    // The place, or, when the panel would stand partly off the screen that holds the main
    // window, the nearest place where it stands whole on it.
    QPoint wholeOnScreen(const QPoint &place) const;

    void closeEvent(QCloseEvent *event) override;

private:
    void createFrameControls();
    void showOpened();

    Form m_form;
    QWidget *m_content = nullptr;
    bool m_closed = false;
};
