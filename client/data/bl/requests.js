// Requests that need the server's answer there and then.

export function makeRequests({ http }) {
  return {
    // The server's sign-in options: signup_open, login_needs_company, mail.
    config: () => http('GET', '/config'),
  };
}
