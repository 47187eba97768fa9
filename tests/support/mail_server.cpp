#include "support/mail_server.h"

#include <stdexcept>

namespace tandrel {
namespace {

constexpr char kProgram[] = R"(
import asyncio, email, email.policy, logging, ssl, sys
from aiosmtpd.smtp import SMTP, AuthResult

logon, certificate = sys.argv[1:]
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

def session():
    return SMTP(Keeper(), hostname='localhost', tls_context=tls, authenticator=check, auth_required=bool(logon),
                auth_require_tls=False, require_starttls=bool(tls))

async def serve():
    server = await asyncio.get_running_loop().create_server(session, '127.0.0.1', 0)
    sys.stderr.write(f'{server.sockets[0].getsockname()[1]}\n')
    await server.serve_forever()

asyncio.run(serve())
)";

}  // namespace

MailServer::MailServer(const MailServerOptions& options)
    : server_({kPython, "-W", "ignore", "-c", kProgram, options.logon, options.certificate}) {
  if (WaitUntil([this] { return !server_.Errors().empty(); })) port_ = std::atoi(server_.Errors().c_str());
  if (port_ == 0) throw std::runtime_error("The mail server did not start. " + server_.Errors());
}

}  // namespace tandrel
