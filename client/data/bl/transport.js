// The two functions every exchange with the server passes through. They never
// retry (that is the sync's business) and tell a lost connection (`offline`)
// from a refusal (`status`) so that callers can word each their own way.

import { trMsg } from './i18n.js';

export function offlineError() {
  const err = new Error('offline');
  err.offline = true;
  return err;
}

function parseJSON(text) {
  if (!text) return null;
  try {
    return JSON.parse(text);
  } catch {
    return null;
  }
}

function isBytes(body) {
  return (
    body instanceof ArrayBuffer ||
    ArrayBuffer.isView(body) ||
    (typeof Blob !== 'undefined' && body instanceof Blob)
  );
}

// A body that cannot be read to the end is treated like an empty one.
async function readText(res) {
  try {
    return await res.text();
  } catch {
    return '';
  }
}

export function makeTransport({ env, S, baseURL }) {
  const bearer = () => (S.session && S.session.token ? `Bearer ${S.session.token}` : null);

  async function send(path, init) {
    try {
      return await env.fetch(baseURL() + path, init);
    } catch {
      throw offlineError();
    }
  }

  // One JSON request; resolves to the parsed answer (null when empty or not JSON).
  async function http(method, path, body) {
    const headers = { 'Content-Type': 'application/json' };
    const auth = bearer();
    if (auth) headers.Authorization = auth;
    const init = { method, headers };
    if (body != null) init.body = JSON.stringify(body);
    const res = await send(path, init);
    const data = parseJSON(await readText(res));
    if (res.ok) return data;
    const detail = data && typeof data === 'object' ? data.detail : undefined;
    let message = `HTTP ${res.status}`;
    if (typeof detail === 'string') message = detail;
    else if (detail != null) message = JSON.stringify(detail);
    const err = new Error(trMsg(message));
    err.status = res.status;
    err.raw = typeof detail === 'string' ? detail : '';
    err.path = path.split('?')[0];
    throw err;
  }

  // A request with a JSON, text or byte body and extra headers; resolves to the
  // parsed JSON answer, or the answer's text when it is not JSON (always the
  // text with `asText`, for a file that must be kept byte for byte).
  async function rawCall(method, path, body, extraHeaders, asText = false) {
    const headers = new Headers();
    const auth = bearer();
    if (auth) headers.set('Authorization', auth);
    for (const [name, value] of Object.entries(extraHeaders || {})) headers.set(name, value);
    const init = { method, headers };
    if (typeof body === 'string' || isBytes(body)) {
      init.body = body;
    } else if (body != null) {
      headers.set('Content-Type', 'application/json');
      init.body = JSON.stringify(body);
    }
    const res = await send(path, init);
    const text = await readText(res);
    const data = parseJSON(text);
    if (res.ok) return asText || (data === null && text !== 'null') ? text : data;
    const detail = data && typeof data === 'object' ? data.detail : undefined;
    let message = `HTTP ${res.status}`;
    if (typeof detail === 'string') message = detail;
    else if (Array.isArray(detail) && detail[0] && typeof detail[0].msg === 'string') {
      message = detail[0].msg;
    }
    const err = new Error(trMsg(message));
    err.status = res.status;
    err.raw = message === `HTTP ${res.status}` ? '' : message; // the server's own sentence
    throw err;
  }

  return { http, rawCall };
}
