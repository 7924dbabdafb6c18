#pragma once
// End-to-end cases against a loopback HTTPS stand-in of a cloud's public interface. The program
// reads its table of cloud addresses once per process, so the cases of a suite share one stand-in
// at one address; each case points the program at it (and at its certificate) through the hosts
// file and answers with its own handler.

#include "app/core/network/cloud_hosts.h"
#include "e2e/support/e2e_fixture.h"
#include "support/https_stand_in.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdlib>

namespace torvelina::e2e {

class CloudStandInTest : public EndToEndTest {
protected:
    static void SetUpTestSuite() { sharedServer = new testing_support::HttpsStandIn(); }
    static void TearDownTestSuite() {
        delete sharedServer;
        sharedServer = nullptr;
    }

    // The stand-in answers through `handler`; this process's home is the test's.
    void pointTheProgramAtTheStandIn(testing_support::HttpsStandIn::Handler handler) {
        ASSERT_TRUE(sharedServer && sharedServer->listening());
        sharedServer->setHandler(std::move(handler));
        QFile ca(home.workDir() + QStringLiteral("/stand_in_ca.pem"));
        ASSERT_TRUE(ca.open(QIODevice::WriteOnly));
        ca.write(testing_support::HttpsStandIn::caPem());
        ca.close();
        QFile hosts(home.workDir() + QStringLiteral("/cloud_hosts.json"));
        ASSERT_TRUE(hosts.open(QIODevice::WriteOnly));
        hosts.write(QJsonDocument(QJsonObject{{QStringLiteral("yandexApi"), sharedServer->authority()},
                                              {QStringLiteral("extraCaFile"), ca.fileName()}})
                        .toJson());
        hosts.close();
        ::setenv(CloudHosts::kOverrideVariable, QFile::encodeName(hosts.fileName()).constData(), 1);
        pointThisProcessAtTheHome();
    }
    void TearDown() override {
        if (sharedServer)
            sharedServer->setHandler(
                [](const testing_support::StandInRequest&) { return testing_support::StandInAnswer::withStatus(404); });
        ::unsetenv(CloudHosts::kOverrideVariable);
    }

    static inline testing_support::HttpsStandIn* sharedServer = nullptr;
};

}  // namespace torvelina::e2e
