#pragma once

#include <QObject>

#include <functional>

// While it lives, the program's windows take no input from the user, as when
// a modal window stands over them: clicks, keys, the wheel, touches, drops and
// the close box are refused (not kept for later, so nothing happens after the
// block ends that the user did while it lasted). The windows keep painting.
// Each refused click or key press calls `onRefused`, so what the user waits
// for can come forward.
class UserInputBlock : public QObject
{
    Q_OBJECT
public:
    explicit UserInputBlock(std::function<void()> onRefused = {});
    ~UserInputBlock() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<void()> m_onRefused;
};
