import { AxiosError, AxiosHeaders, type AxiosAdapter, type AxiosInstance, type InternalAxiosRequestConfig } from 'axios';

export interface Recorded {
  method: string;
  url: string;
  headers: Record<string, string>;
  body: unknown;
}

type Handler = (req: Recorded) => { status: number; body?: unknown } | Promise<{ status: number; body?: unknown }>;

/**
 * Answers requests of the given clients in place of the network and records
 * what each request carried after every hook had run.
 */
export function fakeServer(clients: AxiosInstance[], routes: Record<string, Handler>) {
  const requests: Recorded[] = [];
  const adapter: AxiosAdapter = async (config: InternalAxiosRequestConfig) => {
    const base = (config.baseURL ?? '').replace(/\/+$/, '');
    const url = config.url!.startsWith('http') ? config.url! : `${base}/${config.url!.replace(/^\/+/, '')}`;
    const headers = AxiosHeaders.from(config.headers).toJSON() as Record<string, string>;
    const body = typeof config.data === 'string' ? JSON.parse(config.data) : config.data;
    const req: Recorded = { method: config.method!.toUpperCase(), url, headers, body };
    requests.push(req);
    const path = new URL(url).pathname;
    const handler = routes[`${req.method} ${path}`];
    if (!handler) throw new AxiosError('Network Error', AxiosError.ERR_NETWORK, config);
    const { status, body: replyBody } = await handler(req);
    const response = { data: replyBody, status, statusText: String(status), headers: {}, config };
    if (status < 200 || status > 299) {
      throw new AxiosError(`Request failed with status code ${status}`, AxiosError.ERR_BAD_RESPONSE, config, null, response);
    }
    return response;
  };
  const previous = clients.map((c) => c.defaults.adapter);
  clients.forEach((c) => (c.defaults.adapter = adapter));
  return {
    requests,
    restore: () => clients.forEach((c, i) => (c.defaults.adapter = previous[i])),
  };
}
