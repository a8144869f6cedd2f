import { authClient, publicClient } from '../frame/session/clients';
import { idSegment } from './paths';

export interface PolicyItem {
  id: number;
  texto: string;
}

export interface Policy {
  id: number;
  titulo: string;
  items?: PolicyItem[];
}

export const policyKeys = {
  all: ['politica'] as const,
  one: (id: string) => ['politica', id] as const,
  items: ['item'] as const,
  item: (id: string) => ['item', id] as const,
};

export async function getPolicies(): Promise<Policy[]> {
  const { data } = await publicClient.get<Policy[]>('/users/get/politica/');
  return data;
}

export async function getPolicy(id: number): Promise<Policy> {
  const { data } = await authClient.get<Policy>(`/users/get/solo/politica/${idSegment(id)}`);
  return data;
}

export async function addPolicy(titulo: string) {
  await authClient.post('/users/add/politica/', { titulo });
}

export async function editPolicy(titulo: string, id: number) {
  await authClient.put(`/users/edit/politica/${idSegment(id)}/`, { titulo });
}

export async function deletePolicy(id: number) {
  await authClient.delete(`/users/delete/politica/${idSegment(id)}`);
}

export async function getPolicyItem(id: number): Promise<PolicyItem> {
  const { data } = await authClient.get<PolicyItem>(`/users/get/solo/item/${idSegment(id)}`);
  return data;
}

export async function addPolicyItem(policyId: number, texto: string) {
  await authClient.post(`/users/add_item/${idSegment(policyId)}/`, { texto });
}

export async function editPolicyItem(id: number, texto: string) {
  await authClient.put(`/users/edit/item/${idSegment(id)}/`, { texto });
}

export async function deletePolicyItem(id: number) {
  await authClient.delete(`/users/del_item/${idSegment(id)}`);
}
