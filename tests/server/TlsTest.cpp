// The same service over HTTPS when a certificate and key are given.
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include "tests/server/ServerFixture.h"

namespace backend::test {
namespace {

// A self-signed certificate for 127.0.0.1, written as PEM files.
bool MakeCertificate(const std::string& certPath, const std::string& keyPath) {
    EVP_PKEY* key = EVP_RSA_gen(2048);
    X509* cert = X509_new();
    if (!key || !cert) return false;
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    // Both times are offsets in seconds from now: valid at once and for one hour.
    X509_gmtime_adj(X509_getm_notBefore(cert), 0);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    // Issuer equal to subject makes the certificate self-signed. The name belongs to cert and is
    // not freed separately.
    X509_set_issuer_name(cert, name);
    // Signing comes last because the signature covers the fields set above; it returns 0 on
    // failure.
    bool ok = X509_sign(cert, key, EVP_sha256()) > 0;
    FILE* c = std::fopen(certPath.c_str(), "w");
    FILE* k = std::fopen(keyPath.c_str(), "w");
    // No cipher is given, so the key is written unencrypted and can be loaded without a
    // passphrase.
    ok = ok && c && k && PEM_write_X509(c, cert) &&
         PEM_write_PrivateKey(k, key, nullptr, nullptr, 0, nullptr, nullptr);
    // Closing flushes the buffered PEM text, so the files are complete before the service reads
    // them.
    if (c) std::fclose(c);
    if (k) std::fclose(k);
    X509_free(cert);
    EVP_PKEY_free(key);
    return ok;
}

TEST_F(ServerTest, WithACertificateTheServiceSpeaksHttps) {
    ASSERT_TRUE(MakeCertificate(data_ / "cert.pem", data_ / "key.pem"));
    ServiceOptions o;
    o.tlsCert = data_ / "cert.pem";
    o.tlsKey = data_ / "key.pem";
    Start(o);
    // A find that must match at position 0 is a prefix test.
    EXPECT_EQ(service_->Get().Address().rfind("https://127.0.0.1:", 0), 0u);
    httplib::SSLClient tls("127.0.0.1", service_->Port());
    // No authority vouches for a self-signed certificate, so verification would end the handshake
    // before the service could be tested.
    tls.enable_server_certificate_verification(false);
    auto r = tls.Post(CallbackPath().c_str(), R"({"get_all_song_data": true})", "application/json");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
    const auto reply = nlohmann::json::parse(r->body);
    // The base address handed to clients has to follow the scheme too, or they would fetch the
    // audio over plain HTTP.
    EXPECT_EQ(reply["media_base"].get<std::string>().rfind("https://", 0), 0u);
    auto audio = tls.Get(reply["list_songs"][1]["audio"][0]["url"].get<std::string>().c_str());
    ASSERT_TRUE(audio);
    EXPECT_EQ(audio->status, 200);
    EXPECT_EQ(audio->body, ReadFile(import_ / "MusicData/beta.mp3"));

    // Plain HTTP to the TLS port gets nothing useful.
    httplib::Client plain("127.0.0.1", service_->Port());
    plain.set_read_timeout(5);
    auto bad = plain.Post(CallbackPath().c_str(), "{}", "application/json");
    // Either no response or a status other than 200 passes.
    EXPECT_TRUE(!bad || bad->status != 200);
}

TEST(ServiceCreate, RefusesAHalfTlsSetupAndAMissingDataFolder) {
    TempFolder dir;
    ServiceOptions o;
    // The folder does not exist, and the error is expected to mention init, the missing step.
    o.dataDir = dir / "nothing";
    o.port = 0;
    std::string error;
    EXPECT_EQ(Service::Create(o, error), nullptr);
    EXPECT_NE(error.find("init"), std::string::npos) << error;
    Config c;
    // With a valid data folder in place, the next refusal has to come from the TLS options, where
    // a certificate without its key is set first.
    ASSERT_TRUE(InitDataDir(dir / "data", c, error)) << error;
    o.dataDir = dir / "data";
    o.tlsCert = dir / "cert.pem";
    EXPECT_EQ(Service::Create(o, error), nullptr);
    EXPECT_NE(error.find("both"), std::string::npos) << error;
    o.tlsKey = dir / "key.pem";  // neither file exists
    EXPECT_EQ(Service::Create(o, error), nullptr);
}

}  // namespace
}  // namespace backend::test
