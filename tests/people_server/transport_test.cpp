/*
 * Drives a running people server over HTTP and HTTPS and checks what a client sees when replies
 * are lost, failures are injected, the server restarts, a body is too large or TLS is set up.
 * Where a test needs other settings it puts them in m_config before start(). Most checks come in
 * pairs: the reply to a call, then a fresh snapshot that shows whether the data really changed.
 */
#include "server_fixture.h"

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <fstream>

namespace {

const std::string alphaBase = "/api/site-controls/alpha";

// Only the request id varies, so two calls with the same id give identical bodies, which is what a
// retry looks like.
Json issueBody(const std::string &requestId)
{
    return {{"requestId", requestId},       {"action", "issue"},
            {"personId", "crew/7 a"},       {"expectedAssignmentId", nullptr},
            {"deviceMac", "aa:00:00:00:00:03"}, {"reason", "Site administrator issue from workforce workspace"}};
}

int openAssignmentsFor(const Json &snapshot, const std::string &personId)
{
    // An assignment is open while validTo is null. Each comparison adds 0 or 1, so closed rows and
    // other people's rows leave the count alone.
    int count = 0;
    for (const Json &a : snapshot.at("assignments"))
        count += a.at("personId") == personId && a.at("validTo").is_null();
    return count;
}

class SwitchesTest : public ServerFixture
{
};

TEST_F(SwitchesTest, DroppedReplyThenRetryAppliesOnce)
{
    // One drop only: the first change loses its reply and the retry gets through.
    m_config.faults.dropAfterApply = 1;
    start();
    alphaToken(); // sign in before the switch can drop anything
    const Reply lost = call("POST", alphaBase + "/assignments", alphaToken(), issueBody("d-1"));
    EXPECT_EQ(lost.status, 0) << "the client must see no reply";
    EXPECT_EQ(openAssignmentsFor(snapshot(), "crew/7 a"), 1) << "the change was applied before the drop";

    const Reply retry = call("POST", alphaBase + "/assignments", alphaToken(), issueBody("d-1"));
    EXPECT_EQ(retry.status, 201) << retry.body.dump();
    EXPECT_TRUE(retry.replayed);
    EXPECT_EQ(retry.body.at("requestId"), "d-1");
    EXPECT_EQ(openAssignmentsFor(snapshot(), "crew/7 a"), 1);
    // The total includes closed assignments, so it also catches a stray row that the open count
    // would miss. It is two from before plus the new one.
    EXPECT_EQ(snapshot().at("assignments").size(), 3u);
}

TEST_F(SwitchesTest, InjectedFailureChangesNothing)
{
    m_config.faults.failStatus = 503;
    // The pattern matches only paths ending in /assignments, so signing in and taking the snapshot
    // still work and can show that nothing was written.
    m_config.faults.failPath = "/assignments$";
    start();
    const Reply failed = call("POST", alphaBase + "/assignments", alphaToken(), issueBody("f-1"));
    EXPECT_EQ(failed.status, 503);
    EXPECT_TRUE(failed.body.at("error").is_string());
    EXPECT_EQ(openAssignmentsFor(snapshot(), "crew/7 a"), 0);
}

TEST_F(SwitchesTest, AdminEndpointNeedsItsTokenAndSetsSwitches)
{
    m_config.adminTokenFile = (m_dir / "admin-token").string();
    start();
    const std::string admin = m_server->adminToken();
    ASSERT_FALSE(admin.empty());
    EXPECT_EQ(call("POST", "/admin/switches", "", Json{{"failStatus", 500}}).status, 401);
    EXPECT_EQ(call("POST", "/admin/switches", alphaToken(), Json{{"failStatus", 500}}).status, 401);
    // The token is right here, so 422 is about the value: 200 is not a failure that can be
    // injected.
    EXPECT_EQ(call("POST", "/admin/switches", admin, Json{{"failStatus", 200}}).status, 422);

    const Reply set = call("POST", "/admin/switches", admin, Json{{"failStatus", 500}, {"failPath", "/workforce$"}});
    ASSERT_EQ(set.status, 200) << set.body.dump();
    EXPECT_EQ(set.body.at("failStatus"), 500);
    EXPECT_EQ(call("GET", alphaBase + "/workforce", alphaToken()).status, 500);
    // The admin endpoint itself is never failed or delayed by the switches.
    EXPECT_EQ(call("POST", "/admin/switches", admin, Json{{"failStatus", 0}}).status, 200);
    // Sending failStatus 0 alone ends the failures; the path pattern did not have to be cleared.
    EXPECT_EQ(call("GET", alphaBase + "/workforce", alphaToken()).status, 200);
}

TEST_F(SwitchesTest, AdminEndpointIsOffWithoutATokenFile)
{
    start();
    // 404 and not 401: without the file there is no endpoint that a token could open.
    EXPECT_EQ(call("GET", "/admin/switches", "").status, 404);
}

class StorageTest : public ServerFixture
{
};

TEST_F(StorageTest, DataAndRequestOutcomesSurviveARestart)
{
    start();
    const Json add = {{"requestId", "p-r1"}, {"displayName", "Kept Person"}, {"personRef", "K-001"},
                      {"contractorId", "c-1"}, {"team", "Painters"}};
    const Reply added = call("POST", alphaBase + "/workers", alphaToken(), add);
    ASSERT_EQ(added.status, 201);
    ASSERT_EQ(call("POST", alphaBase + "/assignments", alphaToken(), issueBody("p-r2")).status, 201);
    const Json before = snapshot();

    restart();
    EXPECT_EQ(snapshot(), before);
    // A retry after the restart is still recognised.
    const Reply retry = call("POST", alphaBase + "/workers", alphaToken(), add);
    EXPECT_EQ(retry.status, 201);
    // The same request id and body must bring back the first reply word for word, and the snapshot
    // below shows that no second worker was added.
    EXPECT_EQ(retry.body, added.body);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(StorageTest, OversizedBodyIsRefused)
{
    m_config.maxBodyBytes = 1024;
    start();
    Json big = issueBody("big-1");
    // The reason alone is 2000 bytes, well over the limit of 1024, while the sign-in body stays
    // below it.
    big["reason"] = std::string(2000, 'x');
    const Reply reply = call("POST", alphaBase + "/assignments", alphaToken(), big);
    EXPECT_EQ(reply.status, 413);
    EXPECT_EQ(openAssignmentsFor(snapshot(), "crew/7 a"), 0);
}

// A self-signed certificate for 127.0.0.1, written as PEM files.
void writeCertificate(const std::string &certPath, const std::string &keyPath)
{
    // ASSERT_NE returns from the function it stands in, which is why this helper returns void.
    EVP_PKEY *key = EVP_EC_gen("P-256");
    ASSERT_NE(key, nullptr);
    X509 *cert = X509_new();
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    // Valid from a minute ago until an hour from now, so a small clock difference does not make it
    // too new.
    X509_gmtime_adj(X509_getm_notBefore(cert), -60);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_set_pubkey(cert, key);
    X509_NAME *name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char *>("127.0.0.1"), -1, -1, 0);
    // Issuer and subject are the same name, as a self-signed certificate needs. The name still
    // belongs to the certificate and is not freed here.
    X509_set_issuer_name(cert, name);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    // A client that connects to an IP address looks for it among the alternative names, as an IP
    // entry and not a DNS one.
    X509_EXTENSION *san = X509V3_EXT_conf_nid(nullptr, &ctx, NID_subject_alt_name, "IP:127.0.0.1");
    // X509_add_ext stores a copy, so the extension is still ours to free.
    X509_add_ext(cert, san, -1);
    X509_EXTENSION_free(san);
    // Signing comes last because the signature covers every field set above.
    X509_sign(cert, key, EVP_sha256());

    FILE *certFile = std::fopen(certPath.c_str(), "w");
    PEM_write_X509(certFile, cert);
    std::fclose(certFile);
    FILE *keyFile = std::fopen(keyPath.c_str(), "w");
    PEM_write_PrivateKey(keyFile, key, nullptr, nullptr, 0, nullptr, nullptr);
    std::fclose(keyFile);
    X509_free(cert);
    EVP_PKEY_free(key);
}

class TlsTest : public ServerFixture
{
};

TEST_F(TlsTest, ServesHttpsWithTheGivenCertificate)
{
    m_config.tlsCert = (m_dir / "cert.pem").string();
    m_config.tlsKey = (m_dir / "key.pem").string();
    writeCertificate(m_config.tlsCert, m_config.tlsKey);
    start();
    EXPECT_EQ(snapshot().at("capability"), "orvel-workforce-v2");

    // Plain HTTP to the TLS port gets no answer.
    httplib::Client plain("127.0.0.1", m_port);
    // Bounds the wait, in seconds, in case the TLS side just keeps waiting for a handshake.
    plain.set_read_timeout(3);
    const auto result = plain.Get("/api/health");
    // A failed request and a 400 both count as no service over plain HTTP. The result is tested
    // first because it has no status when the request failed.
    EXPECT_TRUE(!result || result->status == 400);
}

TEST_F(TlsTest, RefusesToStartWithoutAUsableKey)
{
    m_config.tlsCert = (m_dir / "missing-cert.pem").string();
    m_config.tlsKey = (m_dir / "missing-key.pem").string();
    PeopleStore store(m_config.dbPath);
    // The constructor itself must throw, so the test builds the server directly on its own store
    // and does not call start().
    EXPECT_THROW(PeopleServer(m_config, store), std::runtime_error);
}

} // namespace
