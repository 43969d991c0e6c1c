// Which server the client talks to: the per-build origin, else the page's own
// origin when the page is hosted by the server, else an address saved on the
// device. Evaluated on every request, so a new address applies at once.

const LOCAL_HOSTS = new Set(['localhost', '127.0.0.1', '[::1]']);
export const SERVER_KEY = 'blsync.server';

// A clean origin ("https://host[:port]") or null when the address is not one
// we may talk to: plain http only to this machine, nothing but an origin.
export function cleanServer(value) {
  let url;
  try {
    url = new URL(String(value ?? '').trim());
  } catch {
    return null;
  }
  const local = LOCAL_HOSTS.has(url.hostname);
  if (url.protocol !== 'https:' && !(url.protocol === 'http:' && local)) return null;
  if (url.username || url.password || url.search || url.hash) return null;
  if (url.pathname !== '/' && url.pathname !== '') return null;
  return url.origin;
}

export function makeServer(env, settings) {
  const config = () => env.config() || {};

  function hosted() {
    const protocol = env.location && env.location.protocol;
    return (protocol === 'http:' || protocol === 'https:') && !config().askServer;
  }

  function baseURL() {
    const fixed = config().server;
    if (fixed) return cleanServer(fixed) || '';
    if (hosted()) return '';
    return cleanServer(settings.get(SERVER_KEY)) || '';
  }

  return {
    hosted,
    baseURL,
    needsServer: () => !hosted() && baseURL() === '',
    setServer(value) {
      const clean = cleanServer(value);
      if (clean) settings.set(SERVER_KEY, clean);
      return clean;
    },
  };
}
