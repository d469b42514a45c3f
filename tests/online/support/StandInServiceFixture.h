#pragma once

#include "StandInService.h"
#include "online/OnlineAccount.h"
#include "online/OnlineSettings.h"
#include "platform/UserDefaults.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <memory>

// A test with a fresh stand-in service as the configured service, holding
// the account "ann@example.org" with the password "s3cret pass&=".
class StandInServiceFixture : public ::testing::Test
{
protected:
    static inline const QString email = QStringLiteral("ann@example.org");
    static inline const QString password = QStringLiteral("s3cret pass&=");

    void SetUp() override
    {
        service = std::make_unique<StandInService>(TestEnvironment::makeScratchFolder(QStringLiteral("service")));
        ASSERT_TRUE(service->start());
        service->addAccount(email, password, QStringLiteral("ann"));
        UserDefaults::standard().setValue(OnlineSettings::serviceAddressKey, service->address());
        UserDefaults::standard().setValue(OnlineSettings::allowPlainHttpKey, false);
        UserDefaults::standard().setValue(OnlineSettings::timeoutKey, 10);
        OnlineSettings::resetDomain();
    }
    // The program holds the fixture's account as signed in, with an empty
    // record of the user; the account to use after it.
    OnlineAccount &signIn()
    {
        OnlineAccount &account = OnlineAccount::current();
        account.email = email;
        account.password = password;
        account.record = OnlineUserInf();
        return account;
    }
    void TearDown() override
    {
        service.reset();
        UserDefaults::standard().remove(OnlineSettings::serviceAddressKey);
        OnlineSettings::resetDomain();
    }

    std::unique_ptr<StandInService> service;
};
