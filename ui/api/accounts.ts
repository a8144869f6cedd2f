import { authClient, publicClient } from '../frame/session/clients';
import type { TokenPair } from './session';

export type { TokenPair };

export interface LoginReply extends TokenPair {
  verificado?: unknown;
}

/** Only the JSON value true counts as verified. */
export const isVerified = (reply: LoginReply): boolean => reply.verificado === true;

export const NO_ACTIVE_ACCOUNT = 'No active account found with the given credentials';

// Fields go exactly as typed, in the order listed.

export async function loginUser(username: string, password: string): Promise<LoginReply> {
  const { data } = await publicClient.post<LoginReply>('/users/login/', { username, password });
  return data;
}

export async function registerUser(email: string, username: string, nombre: string, apellido: string, password: string) {
  await publicClient.post('/users/register/', { email, username, nombre, apellido, password });
}

export async function verifyEmail(email: string, code: string) {
  await publicClient.put('/users/verificar/', { email, code });
}

export async function requestVerificationEmail(email: string) {
  await authClient.put('/users/verificar_cuando_cuenta_existe/', { email });
}

export async function recoverPassword(email: string) {
  await publicClient.post('/users/recover_password/', { email });
}

export async function verifyRecoveryCode(email: string, code: string): Promise<TokenPair> {
  const { data } = await publicClient.post<TokenPair>('/users/veri_update_password/', { email, code });
  return data;
}

export async function updatePassword(password: string) {
  await authClient.put('/users/update_password/', { password });
}

/** Query keys of the account lists that these flows refresh. */
export const usersKey = ['users'] as const;
