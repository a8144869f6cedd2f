import { useState } from 'react';
import { Link } from 'react-router-dom';
import { useQuery } from '@tanstack/react-query';
import { FontAwesomeIcon } from '@fortawesome/react-fontawesome';
import { faPen, faTrash } from '@fortawesome/free-solid-svg-icons';
import { deletePolicy, deletePolicyItem, getPolicies, policyKeys } from '../../api/policies';
import { LoadingSpinner } from '../../frame/LoadingSpinner';
import { NavigationBar } from '../../frame/navigation/NavigationBar';
import { useWrite } from '../../frame/useWrite';
import { ConfirmDialog } from '../ConfirmDialog';
import { actionButton, pageBody, pageHeading } from '../looks';

const CLOSED = { open: false, id: 0 };

/** Every section of the privacy policy with its items, raw (markup shown as typed). */
export function PolicyAdminScreen() {
  const policies = useQuery(policyKeys.all, getPolicies);
  const [sectionDialog, setSectionDialog] = useState(CLOSED);
  const [itemDialog, setItemDialog] = useState(CLOSED);
  const deleteSection = useWrite({
    run: (id: number) => deletePolicy(id),
    invalidates: [policyKeys.all],
    success: 'Petición exitosa',
    error: 'Hubo un error',
  });
  const deleteItem = useWrite({
    run: (id: number) => deletePolicyItem(id),
    invalidates: [policyKeys.all],
    success: 'Petición exitosa',
    error: 'Hubo un error',
  });

  if (policies.isLoading) return <LoadingSpinner />;
  const sections = policies.data ?? [];
  const createLink = (
    <Link to="/admin/add/politica" className={`${actionButton} mb-6 inline-block`}>
      Crear política de privacidad
    </Link>
  );

  return (
    <>
      <NavigationBar />
      {sectionDialog.open ? (
        <ConfirmDialog
          message="¿Estás seguro de eliminar la política de privacidad?"
          onClose={() => setSectionDialog(CLOSED)}
          onConfirm={() => deleteSection.mutate(sectionDialog.id)}
        />
      ) : null}
      {itemDialog.open ? (
        <ConfirmDialog
          message="¿Estás seguro de eliminar el item?"
          onClose={() => setItemDialog(CLOSED)}
          onConfirm={() => deleteItem.mutate(itemDialog.id)}
        />
      ) : null}
      <main className={`${pageBody} max-w-screen-lg`}>
        <h1 className={pageHeading}>Política de privacidad</h1>
        {createLink}
        <div className="space-y-6">
          {sections.map((section) => (
            <section key={section.id} className="rounded-lg bg-gray-800 p-6 text-white shadow" data-policy={section.id}>
              <h2 className="mb-4 text-2xl font-bold">{section.titulo}</h2>
              <ul className="mb-6 space-y-3">
                {(section.items ?? []).map((item) => (
                  <li key={item.id} className="flex items-start gap-4" data-policy-item={item.id}>
                    <span className="flex-1 whitespace-pre-wrap break-words">{item.texto}</span>
                    <Link to={`/admin/edit/item/${item.id}`} className="text-teal-400 hover:text-teal-300">
                      <FontAwesomeIcon icon={faPen} />
                      <span className="sr-only">Editar item</span>
                    </Link>
                    <button
                      type="button"
                      className="text-red-500 hover:text-red-400"
                      onClick={() => setItemDialog({ open: true, id: item.id })}
                    >
                      <FontAwesomeIcon icon={faTrash} />
                      <span className="sr-only">Eliminar item</span>
                    </button>
                  </li>
                ))}
              </ul>
              <div className="grid grid-cols-3 gap-3">
                <Link to={`/admin/edit/politica/${section.id}`} className={actionButton}>
                  Editar
                </Link>
                <button type="button" className={actionButton} onClick={() => setSectionDialog({ open: true, id: section.id })}>
                  Eliminar
                </button>
                <Link to={`/admin/add/item/${section.id}`} className={actionButton}>
                  Agregar item
                </Link>
              </div>
            </section>
          ))}
        </div>
      </main>
    </>
  );
}
