// Registration, e-mail verification, password recovery and password change.

#include <gtest/gtest.h>

#include "support/test_server.hpp"

using namespace tizavel;
using namespace tizavel::testing;

namespace {

// The password has to pass the server's strength rule. "corta" is the value used to make it fail.
const std::string kPassword = "clave-segura-1";

// A complete, valid registration body. Tests remove or alter a single field to provoke exactly one
// refusal.
json registration(const std::string& username, const std::string& email) {
  return {{"email", email},
          {"username", username},
          {"nombre", "Lucía"},
          {"apellido", "Pérez"},
          {"password", kPassword}};
}

// Always different from the real code: "000000", or "111111" when the real code happens to be
// "000000".
std::string a_wrong_code(const std::string& code) { return code == "000000" ? "111111" : "000000"; }

class Accounts : public ::testing::Test {
 protected:
  // A 600-second lifetime gives the expiry tests a fixed edge to step past. Twenty mails per hour
  // keeps the tests that send several codes below the mail limit.
  void SetUp() override {
    server = std::make_unique<TestServer>([](Settings& s) {
      s.code_lifetime = 600;
      s.code_mails_per_hour = 20;
    });
    // The administrator's token is needed to read the user list and the activity logs.
    server->add_user("admin", kPassword, true);
    admin = server->login("admin", kPassword).access;
  }
  json users() { return server->get("/users/users/", admin).body; }
  // Returns null when no account has that user name, so a later field comparison fails instead of
  // matching.
  json find(const std::string& username) {
    for (auto& u : users()) {
      if (u["username"] == username) return u;
    }
    return nullptr;
  }
  json log_of(std::int64_t id) {
    return server->get("/users/log/" + std::to_string(id) + "/", admin).body;
  }
  // An entry matches only when its "data" text equals the sentence exactly.
  static bool has_entry(const json& log, const std::string& sentence) {
    for (auto& e : log) {
      if (e["data"] == sentence) return true;
    }
    return false;
  }

  // Built in SetUp rather than as a plain member so the settings callback can run before the
  // server exists.
  std::unique_ptr<TestServer> server;
  std::string admin;
};

TEST_F(Accounts, RegistrationMailsACodeThatVerifiesTheAddress) {
  auto r = server->post("/users/register/", registration("lucia", "lucia@example.test"));
  ASSERT_EQ(r.status, 201) << r.raw;
  auto mail = server->latest_mail_to("lucia@example.test");
  ASSERT_FALSE(mail.empty());
  // code_in pulls the code out of the mail text.
  auto code = code_in(mail);
  ASSERT_EQ(code.size(), 6u);
  EXPECT_NE(mail.find("\r\n" + code + "\r\n"), std::string::npos)
      << "the code has a line of its own";

  // An unverified account can still sign in. The reply reports it as unverified.
  auto before = server->post("/users/login/", {{"username", "lucia"}, {"password", kPassword}});
  ASSERT_EQ(before.status, 200);
  EXPECT_EQ(before.body["verificado"], false);

  // One wrong attempt does not use up the code, because the correct code is still accepted right
  // after it.
  EXPECT_EQ(server
                ->put("/users/verificar/",
                      {{"email", "lucia@example.test"}, {"code", a_wrong_code(code)}})
                .status,
            400);
  auto ok = server->put("/users/verificar/", {{"email", "lucia@example.test"}, {"code", code}});
  EXPECT_EQ(ok.status, 200) << ok.raw;
  auto after = server->post("/users/login/", {{"username", "lucia"}, {"password", kPassword}});
  EXPECT_EQ(after.body["verificado"], true);
  EXPECT_EQ(find("lucia")["email_verificado"], true);
  // A correct code is consumed on use, so sending it a second time fails.
  EXPECT_EQ(
      server->put("/users/verificar/", {{"email", "lucia@example.test"}, {"code", code}}).status,
      400)
      << "a code serves once";
}

TEST_F(Accounts, RegistrationRefusalsExplainThemselvesAndChangeNothing) {
  ASSERT_EQ(server->post("/users/register/", registration("lucia", "lucia@example.test")).status,
            201);
  // Taken before the refusals, so the final comparison shows that no refused request created an
  // account.
  auto count = users().size();
  auto missing = registration("otro", "otro@example.test");
  missing.erase("apellido");
  auto short_password = registration("otro", "otro@example.test");
  short_password["password"] = "corta";
  auto wrong_type = registration("otro", "otro@example.test");
  wrong_type["nombre"] = 12;
  // Each body differs from a valid one by a single problem: name taken, address taken, missing
  // field, short password, wrong type, space in the name, or malformed address.
  for (const auto& body :
       {registration("LUCIA", "otro@example.test"),  // user name taken (any case)
        registration("otro", "Lucia@Example.test"),  // address taken (any case)
        missing, short_password, wrong_type, registration("con espacio", "otro@example.test"),
        registration("otro", "no-es-un-correo")}) {
    auto r = server->post("/users/register/", body);
    EXPECT_EQ(r.status, 400) << body.dump();
    ASSERT_TRUE(r.body["error"].is_string()) << r.raw;
    EXPECT_FALSE(r.body["error"].get<std::string>().empty());
  }
  EXPECT_EQ(users().size(), count);
  // The refusal for a taken name must mention that name.
  auto dup = server->post("/users/register/", registration("lucia", "x@example.test"));
  EXPECT_NE(dup.body["error"].get<std::string>().find("lucia"), std::string::npos) << dup.raw;
}

TEST_F(Accounts, CodesExpire) {
  ASSERT_EQ(server->post("/users/register/", registration("lucia", "lucia@example.test")).status,
            201);
  auto code = server->latest_code_for("lucia@example.test");
  // 601 is one second past the 600-second lifetime set in SetUp.
  server->clock().advance_s(601);
  auto r = server->put("/users/verificar/", {{"email", "lucia@example.test"}, {"code", code}});
  EXPECT_EQ(r.status, 400);
  EXPECT_NE(r.body["detail"].get<std::string>().find("expiró"), std::string::npos) << r.raw;
}

TEST_F(Accounts, FiveWrongTriesRetireACode) {
  ASSERT_EQ(server->post("/users/register/", registration("lucia", "lucia@example.test")).status,
            201);
  auto code = server->latest_code_for("lucia@example.test");
  // After five wrong attempts even the correct code fails, and the address stays unverified.
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(server
                  ->put("/users/verificar/",
                        {{"email", "lucia@example.test"}, {"code", a_wrong_code(code)}})
                  .status,
              400);
  }
  EXPECT_EQ(
      server->put("/users/verificar/", {{"email", "lucia@example.test"}, {"code", code}}).status,
      400);
  EXPECT_EQ(find("lucia")["email_verificado"], false);
}

TEST_F(Accounts, SignedInUnverifiedUserGetsACodeAtTheAddressTyped) {
  server->add_user("nuevo", kPassword, false, false);
  server->add_user("otra", kPassword, false, true, true, "Otra", "Cuenta", "otra@example.test");
  auto token = server->login("nuevo", kPassword).access;
  const std::string path = "/users/verificar_cuando_cuenta_existe/";
  // Without a token the route answers 401 even for a valid body.
  EXPECT_EQ(server->put(path, {{"email", "nuevo2@example.test"}}).status, 401);
  EXPECT_EQ(server->put(path, {{"email", "OTRA@example.test"}}, token).status, 400)
      << "held by another account";

  auto r = server->put(path, {{"email", "nuevo2@example.test"}}, token);
  ASSERT_EQ(r.status, 200) << r.raw;
  // The typed address replaces the account's address before it is verified, and the code goes to
  // that new address.
  EXPECT_EQ(find("nuevo")["email"], "nuevo2@example.test");
  auto code = server->latest_code_for("nuevo2@example.test");
  ASSERT_EQ(code.size(), 6u);
  EXPECT_EQ(
      server->put("/users/verificar/", {{"email", "nuevo2@example.test"}, {"code", code}}).status,
      200);
  EXPECT_EQ(find("nuevo")["email_verificado"], true);
  // Once the address is verified, this route refuses to send another code.
  EXPECT_EQ(server->put(path, {{"email", "nuevo3@example.test"}}, token).status, 400)
      << "a verified address needs no code";
}

TEST_F(Accounts, ANewCodeReplacesTheOldOne) {
  server->add_user("nuevo", kPassword, false, false);
  auto token = server->login("nuevo", kPassword).access;
  const std::string path = "/users/verificar_cuando_cuenta_existe/";
  ASSERT_EQ(server->put(path, {{"email", "nuevo@example.test"}}, token).status, 200);
  auto first = server->latest_code_for("nuevo@example.test");
  ASSERT_EQ(server->put(path, {{"email", "nuevo@example.test"}}, token).status, 200);
  auto second = server->latest_code_for("nuevo@example.test");
  // Two random six-digit codes can coincide. In that case the old code is the same string as the
  // new one and would pass, so it is only checked when they differ.
  if (first != second) {
    EXPECT_EQ(
        server->put("/users/verificar/", {{"email", "nuevo@example.test"}, {"code", first}}).status,
        400);
  }
  EXPECT_EQ(
      server->put("/users/verificar/", {{"email", "nuevo@example.test"}, {"code", second}}).status,
      200);
}

TEST_F(Accounts, RecoveryLeadsToANewPassword) {
  auto id = server->add_user("lucia", kPassword, false, true, true, "Lucía", "Pérez",
                             "lucia@example.test");
  auto r = server->post("/users/recover_password/", {{"email", "lucia@example.test"}});
  ASSERT_EQ(r.status, 200) << r.raw;
  auto mail = server->latest_mail_to("lucia@example.test");
  EXPECT_NE(mail.find("lucia"), std::string::npos) << "the mail names the account";
  auto code = code_in(mail);
  ASSERT_EQ(code.size(), 6u);

  // The recovery check reports its failures in a "status" string, not in "detail".
  auto wrong = server->post("/users/veri_update_password/",
                            {{"email", "lucia@example.test"}, {"code", a_wrong_code(code)}});
  EXPECT_EQ(wrong.status, 400);
  ASSERT_TRUE(wrong.body["status"].is_string()) << wrong.raw;
  EXPECT_FALSE(wrong.body["status"].get<std::string>().empty());

  auto pair = server->post("/users/veri_update_password/",
                           {{"email", "lucia@example.test"}, {"code", code}});
  ASSERT_EQ(pair.status, 200) << pair.raw;
  // token_payload decodes the access token's claims, which show that the pair belongs to the
  // recovered account.
  EXPECT_EQ(token_payload(pair.body["access"])["user_id"], id);
  ASSERT_TRUE(pair.body["refresh"].is_string());

  // The access token obtained through recovery is enough to set a new password without the old
  // one.
  auto update =
      server->put("/users/update_password/", {{"password", "nueva-clave-2"}}, pair.body["access"]);
  EXPECT_EQ(update.status, 200) << update.raw;
  EXPECT_EQ(server->post("/users/login/", {{"username", "lucia"}, {"password", kPassword}}).status,
            401);
  EXPECT_EQ(
      server->post("/users/login/", {{"username", "lucia"}, {"password", "nueva-clave-2"}}).status,
      200);

  auto log = log_of(id);
  EXPECT_TRUE(has_entry(log, "El usuario solicitó actualizar su contraseña")) << log.dump();
  EXPECT_TRUE(has_entry(log, "El usuario actualizó su contraseña")) << log.dump();
}

TEST_F(Accounts, RecoveryCodeFailuresNameTheirReasonInStatus) {
  server->add_user("lucia", kPassword, false, true, true, "Lucía", "Pérez", "lucia@example.test");
  // No recovery was requested yet, so no code exists and any code is refused.
  auto no_code = server->post("/users/veri_update_password/",
                              {{"email", "lucia@example.test"}, {"code", "123456"}});
  EXPECT_EQ(no_code.status, 400);
  EXPECT_TRUE(no_code.body["status"].is_string());
  ASSERT_EQ(server->post("/users/recover_password/", {{"email", "lucia@example.test"}}).status,
            200);
  auto code = server->latest_code_for("lucia@example.test");
  server->clock().advance_s(601);
  auto late = server->post("/users/veri_update_password/",
                           {{"email", "lucia@example.test"}, {"code", code}});
  EXPECT_EQ(late.status, 400);
  EXPECT_NE(late.body["status"].get<std::string>().find("expiró"), std::string::npos) << late.raw;
  // An address that matches no account gets 404.
  EXPECT_EQ(server->post("/users/recover_password/", {{"email", "nadie@example.test"}}).status,
            404);
}

// Two logins create two separate sessions for the same account.
TEST_F(Accounts, PasswordChangeEndsTheOtherSessions) {
  server->add_user("lucia", kPassword);
  auto current = server->login("lucia", kPassword);
  auto elsewhere = server->login("lucia", kPassword);
  EXPECT_EQ(server->put("/users/update_password/", {{"password", "corta"}}, current.access).status,
            400);
  ASSERT_EQ(server->put("/users/update_password/", {{"password", "nueva-clave-2"}}, current.access)
                .status,
            200);
  // Only the session that changed the password keeps working. The other session's refresh token is
  // refused.
  EXPECT_EQ(server->post("/users/refresh/", {{"refresh", current.refresh}}).status, 200);
  EXPECT_EQ(server->post("/users/refresh/", {{"refresh", elsewhere.refresh}}).status, 401);
}

// With a limit of two, the third request in the hour is refused with 429 and sends no mail. Once
// the clock is 3601 s later, the earlier mails fall out of the hour and mailing resumes.
TEST(CodeMailLimit, StopsMailingPastTheHourlyLimit) {
  TestServer server([](Settings& s) { s.code_mails_per_hour = 2; });
  server.add_user("lucia", kPassword, false, true, true, "Lucía", "Pérez", "lucia@example.test");
  EXPECT_EQ(server.post("/users/recover_password/", {{"email", "lucia@example.test"}}).status, 200);
  EXPECT_EQ(server.post("/users/recover_password/", {{"email", "lucia@example.test"}}).status, 200);
  EXPECT_EQ(server.post("/users/recover_password/", {{"email", "lucia@example.test"}}).status, 429);
  // Counts every mail the server sent, so only the two accepted requests produced mail.
  EXPECT_EQ(server.mails().size(), 2u);
  server.clock().advance_s(3601);
  EXPECT_EQ(server.post("/users/recover_password/", {{"email", "lucia@example.test"}}).status, 200);
}

}  // namespace
