import { authClient } from '../frame/session/clients';
import { idSegment, queryValue } from './paths';

export interface UserAccount {
  id: number;
  username: string;
  email: string;
  nombre: string;
  apellido: string;
  is_active: boolean;
  email_verificado: boolean;
  /** Ids of the courses the user may enter. */
  mat?: Array<number | string>;
}

export interface UserSearchResult {
  users: UserAccount[];
}

export interface UserFilters {
  query: string;
  desde: string;
  hasta: string;
  courseIds: Array<number | string>;
}

export const userKeys = {
  list: ['users'] as const,
  search: (f: UserFilters) => ['users', f.query, f.desde, f.hasta, f.courseIds] as const,
  activeFlag: ['users_active'] as const,
  /** Every account entry (invalidated after a grant). */
  accounts: ['user'] as const,
  account: (id: number | string) => ['user', id] as const,
};

export async function listUsers(): Promise<UserAccount[]> {
  const { data } = await authClient.get<UserAccount[]>('users/users/');
  return data;
}

export async function getUser(id: number): Promise<UserAccount> {
  const { data } = await authClient.get<UserAccount>(`users/solo_user/${idSegment(id)}/`);
  return data;
}

/** The address of a filtered search: all four parameters always, the term percent-encoded. */
export function searchUsersPath(f: UserFilters): string {
  return `/users/super_search_users/?query=${queryValue(f.query)}&desde=${f.desde}&hasta=${f.hasta}&pk=${f.courseIds.join(',')}`;
}

export async function searchUsers(f: UserFilters): Promise<UserSearchResult> {
  const { data } = await authClient.get<UserSearchResult>(searchUsersPath(f));
  return data;
}

export async function activateUser(id: number) {
  await authClient.put(`users/activate/user/${idSegment(id)}/`);
}

export async function getUsersActiveFlag(): Promise<unknown> {
  const { data } = await authClient.get<unknown>('/users/is_active/');
  return data;
}

export async function activateAllUsers() {
  await authClient.put('/users/activate_all/');
}

export async function deactivateAllUsers() {
  await authClient.put('/users/deactivate_all/');
}

export async function deleteUser(id: number) {
  await authClient.delete(`/users/delete/${idSegment(id)}/`);
}

export async function addCourseToUser(userId: number, courseId: number) {
  await authClient.post(`users/add/materia/user/${idSegment(userId)}/${idSegment(courseId)}/`);
}
