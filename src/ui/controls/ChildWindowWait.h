#pragma once

class QProcess;

// Waits for a child program whose window stands over ours as its modal
// dialog (the widget settings editor). Meanwhile our windows keep painting
// but refuse input, as under a modal window of our own; each refused click or
// key asks the child, by a line "raise" on its standard input, to bring its
// window to the front, so a click on the waiting window shows what it waits for.
class ChildWindowWait
{
public:
    // Returns once the child has ended.
    static void waitFor(QProcess &child);
};
