#pragma once

#include "platform/Operation.h"

#include <functional>
#include <memory>

// An operation whose work is a function given to it, for tests.
class LambdaOperation : public Operation
{
public:
    using Work = std::function<void(LambdaOperation &)>;

    static std::shared_ptr<LambdaOperation> make(Work work)
    {
        return std::make_shared<LambdaOperation>(std::move(work));
    }

    explicit LambdaOperation(Work work)
        : m_work(std::move(work))
    {
    }

protected:
    void main() override { m_work(*this); }

private:
    Work m_work;
};
