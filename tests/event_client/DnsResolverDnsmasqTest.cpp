#include "game/event_client/DnsResolver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "tests/support/net/DnsmasqServer.h"

namespace {

using galley_test::DnsmasqServer;
using Netwoking::DnsResolver;
using Netwoking::SrvRecord;

// One dnsmasq for the whole suite: starting it per case would dominate the run.
class DnsResolverAgainstDnsmasq : public testing::Test {
protected:
    static void SetUpTestSuite() {
        server_ = std::make_unique<DnsmasqServer>(
            GALLEY_DNSMASQ,
            std::vector<std::string>{
                "--srv-host=_quellamarin._tcp.galley.test,relay.galley.test,4000,10,5",
                "--srv-host=_quellamarin._tcp.multi.galley.test,a.galley.test,1001,20,1",
                "--srv-host=_quellamarin._tcp.multi.galley.test,b.galley.test,1002,10,2",
                "--host-record=relay.galley.test,127.0.0.1",
                "--host-record=plain.galley.test,127.0.0.2",
                "--txt-record=_quellamarin._tcp.nosrv.galley.test,no relay here",
            });
    }
    static void TearDownTestSuite() { server_.reset(); }

    static engine::sockets::IpEndpoint Endpoint() { return {{127, 0, 0, 1}, server_->port()}; }

    static std::unique_ptr<DnsmasqServer> server_;
};

std::unique_ptr<DnsmasqServer> DnsResolverAgainstDnsmasq::server_;

TEST_F(DnsResolverAgainstDnsmasq, FindsTheServiceRecord) {
    EXPECT_EQ(DnsResolver::GetSrvRecords("galley.test", Endpoint()),
              (std::vector<SrvRecord>{{10, 5, 4000, "relay.galley.test"}}));
}

TEST_F(DnsResolverAgainstDnsmasq, ReturnsEveryRecord) {
    auto records = DnsResolver::GetSrvRecords("multi.galley.test", Endpoint());
    std::sort(records.begin(), records.end(),
              [](const SrvRecord& a, const SrvRecord& b) { return a.Port < b.Port; });
    EXPECT_EQ(records, (std::vector<SrvRecord>{{20, 1, 1001, "a.galley.test"},
                                               {10, 2, 1002, "b.galley.test"}}));
}

TEST_F(DnsResolverAgainstDnsmasq, NameWithoutRecordsGivesAnEmptyList) {
    // The service name exists (it has a TXT record) but has no SRV record: no error, no records.
    EXPECT_TRUE(DnsResolver::GetSrvRecords("nosrv.galley.test", Endpoint()).empty());
    // Authoritative for galley.test, it answers NXDOMAIN for a name it does not know, and for a
    // domain that has an address but no service name under it: no records either.
    EXPECT_TRUE(DnsResolver::GetSrvRecords("nothing.galley.test", Endpoint()).empty());
    EXPECT_TRUE(DnsResolver::GetSrvRecords("plain.galley.test", Endpoint()).empty());
}

TEST_F(DnsResolverAgainstDnsmasq, ErrorAnswersAreFailures) {
    struct Case {
        const char* domain;
        const char* message;
    };
    const Case cases[] = {
        // Anything else it would have to forward, and it has nowhere to forward to.
        {"elsewhere.example", "the answer is an error, REFUSED"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.domain);
        try {
            DnsResolver::GetSrvRecords(c.domain, Endpoint());
            ADD_FAILURE() << "no failure";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
            EXPECT_EQ(std::string(e.what()).rfind("DNS server " + Endpoint().ToString(), 0), 0u)
                << e.what();
        }
    }
}

TEST_F(DnsResolverAgainstDnsmasq, TheSettingPointsTheGameAtIt) {
    const std::string value = "127.0.0.1:" + std::to_string(server_->port());
    ::setenv("GALLEY_DNS_SERVER", value.c_str(), 1);
    const auto records = DnsResolver::GetSrvRecords("galley.test");
    ::unsetenv("GALLEY_DNS_SERVER");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].Port, 4000);
}

}  // namespace
