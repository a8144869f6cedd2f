import { useParams } from 'react-router-dom';
import { useQuery } from '@tanstack/react-query';
import { addPolicy, addPolicyItem, editPolicy, editPolicyItem, getPolicy, getPolicyItem, policyKeys } from '../../api/policies';
import { PolicyTextForm } from './PolicyTextForm';

/** The route's id: read as a decimal integer for paths; keys use its text unchanged. */
function useRouteId(): { text: string; id: number } {
  const text = useParams().id ?? '';
  return { text, id: Number.parseInt(text, 10) };
}

export function PolicyCreateForm() {
  return (
    <PolicyTextForm
      title="CREAR POLITICA"
      label="Titulo"
      rows={2}
      button="CREAR"
      send={(titulo) => addPolicy(titulo)}
      invalidates={[policyKeys.all]}
    />
  );
}

export function PolicyEditForm() {
  const { text, id } = useRouteId();
  const policy = useQuery(policyKeys.one(text), () => getPolicy(id));
  return (
    <PolicyTextForm
      title="EDITAR POLITICA"
      label="Titulo"
      rows={2}
      button="GUARDAR"
      send={(titulo) => editPolicy(titulo, id)}
      invalidates={[policyKeys.all]}
      record={policy.data ? { text: policy.data.titulo, arrivedAt: policy.dataUpdatedAt } : undefined}
    />
  );
}

export function PolicyItemCreateForm() {
  const { id } = useRouteId();
  return (
    <PolicyTextForm
      title="CREAR ITEM"
      label="Texto"
      rows={8}
      button="CREAR"
      send={(texto) => addPolicyItem(id, texto)}
      invalidates={[policyKeys.all]}
    />
  );
}

export function PolicyItemEditForm() {
  const { text, id } = useRouteId();
  const item = useQuery(policyKeys.item(text), () => getPolicyItem(id));
  return (
    <PolicyTextForm
      title="EDITAR ITEM"
      label="Texto"
      rows={8}
      button="GUARDAR"
      send={(texto) => editPolicyItem(id, texto)}
      invalidates={[policyKeys.items]}
      successToast="Petición exitosa"
      record={item.data ? { text: item.data.texto, arrivedAt: item.dataUpdatedAt } : undefined}
    />
  );
}
