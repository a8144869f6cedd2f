import { Link } from 'react-router-dom';
import { actionButton } from '../looks';

export type ToolbarAction = 'dates' | 'courseFilter' | 'courseDeactivation' | 'deactivateAllCourses' | 'bulkUsers';

/** Six equal controls; the bulk button follows the all-active flag. */
export function UserToolbar({ allActive, open }: { allActive: boolean; open: (action: ToolbarAction) => void }) {
  const button = (label: string, action: ToolbarAction) => (
    <button type="button" className={actionButton} onClick={() => open(action)}>
      {label}
    </button>
  );
  return (
    <div className="mb-6 grid grid-cols-6 gap-3">
      {button('Buscar por fecha', 'dates')}
      {button('Buscar por curso', 'courseFilter')}
      {button('Desactivar por curso', 'courseDeactivation')}
      {button('Desactivar todos los cursos', 'deactivateAllCourses')}
      {button(allActive ? 'Activar todos los usuarios' : 'Desactivar todos los usuarios', 'bulkUsers')}
      <Link to="/admin/politica/privacidad" className={`${actionButton} flex items-center justify-center`}>
        Política de privacidad
      </Link>
    </div>
  );
}
