// Where the session token is kept. Inside the desktop program the shell's
// secret store holds it; a plain browser has only the page's own storage.

const TOKEN_KEY = 'blsync.token';

export function makeTokenStore(env, settings) {
  const secretWith = (method) => {
    const shell = env.shell();
    const secret = shell && shell.secret;
    return secret && typeof secret[method] === 'function' ? secret : null;
  };

  return {
    async get() {
      const secret = secretWith('get');
      if (!secret) return settings.get(TOKEN_KEY) || null;
      try {
        return (await secret.get(TOKEN_KEY)) || null;
      } catch {
        return null;
      }
    },
    // Never falls back to page storage inside the program: a token that could
    // not be stored safely just means signing in again next time.
    async set(token) {
      const secret = secretWith('set');
      if (!secret) {
        settings.set(TOKEN_KEY, token);
        return;
      }
      try {
        await secret.set(TOKEN_KEY, token);
      } catch {
        // the session still works for this run
      }
    },
    async remove() {
      settings.remove(TOKEN_KEY);
      const secret = secretWith('remove');
      if (!secret) return;
      try {
        await secret.remove(TOKEN_KEY);
      } catch {
        // nothing more we can do; the server has ended the session anyway
      }
    },
  };
}
