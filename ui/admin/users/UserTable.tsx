import { memo } from 'react';
import { Link } from 'react-router-dom';
import { FontAwesomeIcon } from '@fortawesome/react-fontawesome';
import { faEye, faTrash } from '@fortawesome/free-solid-svg-icons';
import type { UserAccount } from '../../api/users';
import { tableBody, tableCell, tableRow } from '../looks';
import { TableHead } from '../TableHead';
import { SpacerRow } from '../SpacerRow';
import { useWindowedRows } from '../useWindowedRows';
import { activityLogRoute } from '../log/logAddresses';

export const USER_COLUMNS = [
  'Activo',
  'Email verificado',
  'Email',
  'Usuario',
  'Nombre',
  'Apellido',
  'Agregar cursos',
  'Acciones',
] as const;

/** Full rows come from a filtered reply; short rows (no "Email verificado", no "Email") from the plain list. */
export type RowKind = 'full' | 'short';

export interface UserRowActions {
  toggleActive: (id: number) => void;
  grantCourses: (id: number) => void;
  askDelete: (id: number, username: string) => void;
}

const ROW_HEIGHT = 48;

/**
 * The accounts, numbered down from n to 1. Only the rows near the viewport
 * are drawn; the page keeps the height of the whole table.
 */
export function UserTable({ users, kind, actions }: { users: UserAccount[]; kind: RowKind; actions: UserRowActions }) {
  const rows = useWindowedRows<HTMLTableSectionElement>(users.length, ROW_HEIGHT);
  const shown = users.slice(rows.first, rows.last);
  return (
    <div className="overflow-x-auto rounded-lg shadow-md">
      <table className="w-full table-fixed text-left">
        <colgroup>
          <col className="w-24" />
          <col className="w-24" />
          <col className="w-56" />
          <col className="w-36" />
          <col className="w-36" />
          <col className="w-36" />
          <col className="w-28" />
          <col className="w-24" />
        </colgroup>
        <TableHead columns={USER_COLUMNS} />
        <tbody ref={rows.anchor} className={tableBody}>
          <SpacerRow height={rows.padTop} columns={USER_COLUMNS.length} />
          {shown.map((user, i) => (
            <UserRow
              key={user.id}
              user={user}
              number={users.length - (rows.first + i)}
              kind={kind}
              actions={actions}
            />
          ))}
          <SpacerRow height={rows.padBottom} columns={USER_COLUMNS.length} />
        </tbody>
      </table>
    </div>
  );
}

const cell = `${tableCell} truncate`;

const UserRow = memo(function UserRow({
  user,
  number,
  kind,
  actions,
}: {
  user: UserAccount;
  number: number;
  kind: RowKind;
  actions: UserRowActions;
}) {
  return (
    <tr className={tableRow} style={{ height: ROW_HEIGHT }} data-user-row={user.id}>
      <td className={cell}>
        <label className="flex items-center gap-2">
          <span>{number}</span>
          {/* The box shows what the server reports; it changes with the next read. */}
          <input
            type="checkbox"
            className="h-4 w-4"
            aria-label={`Activo ${user.username}`}
            checked={Boolean(user.is_active)}
            onChange={() => actions.toggleActive(user.id)}
          />
        </label>
      </td>
      {kind === 'full' ? (
        <>
          <td className={cell}>
            <span className="flex items-center">
              <input
                type="checkbox"
                className="h-4 w-4"
                aria-label={`Email verificado ${user.username}`}
                checked={Boolean(user.email_verificado)}
                readOnly
              />
            </span>
          </td>
          <td className={cell} title={user.email}>
            {user.email}
          </td>
        </>
      ) : null}
      <td className={cell} title={user.username}>
        {user.username}
      </td>
      <td className={cell}>{user.nombre}</td>
      <td className={cell}>{user.apellido}</td>
      <td className={cell}>
        <button
          type="button"
          className="text-2xl font-bold leading-none text-brand-light hover:text-brand-hover"
          aria-label={`Agregar cursos a ${user.username}`}
          onClick={() => actions.grantCourses(user.id)}
        >
          +
        </button>
      </td>
      <td className={cell}>
        <div className="flex items-center gap-4">
          <button
            type="button"
            className="text-red-600 hover:text-red-400"
            aria-label={`Eliminar ${user.username}`}
            onClick={() => actions.askDelete(user.id, user.username)}
          >
            <FontAwesomeIcon icon={faTrash} />
          </button>
          <Link
            to={activityLogRoute(user.id, user.username)}
            className="text-gray-600 hover:text-gray-900 dark:text-gray-300 dark:hover:text-white"
            aria-label={`Actividad de ${user.username}`}
          >
            <FontAwesomeIcon icon={faEye} />
          </Link>
        </div>
      </td>
    </tr>
  );
});
