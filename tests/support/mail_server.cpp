/*
 * Runs an SMTP server as a Python child process and learns from its error output which port it
 * got. The constructor makes a certificate if TLS is asked for, starts the program with the
 * options as arguments and waits for the port. Mails arrive on the child's standard output, from
 * which they are read back.
 */
#include "support/mail_server.h"

#include <cstdlib>
#include <stdexcept>

namespace tandrel {
namespace {

// Takes logon, certificate, mode, address and port, where an empty logon or certificate switches
// that feature off. The port goes to standard error only once the server listens. In the mode
// "refused" the TLS context is still given, so that STARTTLS is offered before it is turned down.
constexpr char kProgram[] = R"(
import asyncio, email, email.policy, logging, ssl, sys
from aiosmtpd.smtp import SMTP, AuthResult

logon, certificate, mode, address, port = sys.argv[1:]
on_connect = mode == 'on connect'
logging.disable()

class Keeper:
    async def handle_RCPT(self, server, session, envelope, address, options):
        if address.startswith('nobody'):
            return '550 No such user'
        envelope.rcpt_tos.append(address)
        return '250 OK'

    async def handle_DATA(self, server, session, envelope):
        mail = email.message_from_bytes(envelope.content, policy=email.policy.default)
        lines = [envelope.mail_from + ' > ' + ','.join(envelope.rcpt_tos)]
        lines += [f'{name}: {value}' for name, value in mail.items()]
        sys.stdout.buffer.write('\n'.join(lines + ['', mail.get_content()]).encode())
        sys.stdout.buffer.flush()
        return '250 OK'

def check(server, session, envelope, mechanism, given):
    return AuthResult(success=given.login + b':' + given.password == logon.encode(), handled=False)

tls = None
if certificate:
    tls = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    tls.load_cert_chain(certificate)
starttls = None if on_connect else tls

class RefusingStartTls(SMTP):
    async def smtp_STARTTLS(self, arg):
        await self.push('454 4.7.0 TLS not available due to temporary reason')

def session():
    return (RefusingStartTls if mode == 'refused' else SMTP)(Keeper(), hostname='localhost', tls_context=starttls, authenticator=check, auth_required=bool(logon),
                auth_require_tls=False, require_starttls=bool(starttls))

async def serve():
    server = await asyncio.get_running_loop().create_server(session, address, int(port),
                                                            ssl=tls if on_connect else None)
    sys.stderr.write(f'{server.sockets[0].getsockname()[1]}\n')
    await server.serve_forever()

asyncio.run(serve())
)";

using Tls = MailServerOptions::Tls;

// Key and certificate share one file, which the server loads in one call. The address stands as an
// IP in subjectAltName because TLS clients check a numeric address against that entry.
std::string MadeCertificate(const std::string& file, const std::string& address) {
  const ProgramResult made =
      RunProgram({"openssl", "req", "-x509", "-newkey", "ed25519", "-nodes", "-subj", "/CN=" + address, "-addext",
                  "subjectAltName=IP:" + address, "-keyout", file, "-out", file});
  if (made.status != 0) throw std::runtime_error("No certificate was made. " + made.errors);
  return file;
}

// Both kNone and kStartTls give an empty mode; the program tells them apart by the certificate,
// which is empty for kNone.
const char* ModeOf(Tls tls) {
  if (tls == Tls::kOnConnect) return "on connect";
  return tls == Tls::kStartTlsRefused ? "refused" : "";
}

}  // namespace

// Certificate() uses folder_ while server_ is being initialized, so folder_ and address_ must stay
// declared before server_.
MailServer::MailServer(const MailServerOptions& options)
    : address_(options.address),
      server_({kPython, "-W", "ignore", "-c", kProgram, options.logon,
               options.tls == Tls::kNone ? "" : MadeCertificate(Certificate(), address_), ModeOf(options.tls), address_,
               std::to_string(options.port)}) {
  // Any error output ends the wait. Text that does not begin with a number, such as a Python
  // traceback, leaves the port 0 and so becomes the exception's message.
  if (WaitUntil([this] { return !server_.Errors().empty(); })) port_ = std::atoi(server_.Errors().c_str());
  if (port_ == 0) throw std::runtime_error("The mail server did not start. " + server_.Errors());
}

TrustedCertificate::TrustedCertificate(const std::string& file) { setenv("SSL_CERT_FILE", file.c_str(), true); }

// Clears the variable instead of putting an earlier value back, so two of these must not overlap.
TrustedCertificate::~TrustedCertificate() { unsetenv("SSL_CERT_FILE"); }

}  // namespace tandrel
