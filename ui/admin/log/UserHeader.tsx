import type { UserAccount } from '../../api/users';
import { tableBody, tableCell } from '../looks';
import { TableHead } from '../TableHead';

const COLUMNS = ['Username', 'Nombre', 'Apellido', 'Email', 'Email verificado'] as const;

/** "Información de usuario": the account in a one-row table. */
export function UserHeader({ user, print = false }: { user: UserAccount | undefined; print?: boolean }) {
  const verified = user?.email_verificado ? 'Email verificado' : 'Email no verificado';
  return (
    <>
      <h2 className={`mb-4 text-2xl font-bold ${print ? 'text-white' : 'text-gray-900 dark:text-white'}`}>
        Información de usuario
      </h2>
      <div className="mb-8 overflow-x-auto rounded-lg shadow-md">
        <table className="w-full text-left">
          <TableHead columns={COLUMNS} className={print ? 'bg-gray-800 text-xs uppercase text-gray-300' : undefined} />
          <tbody className={print ? 'text-sm text-slate-300' : tableBody}>
            <tr>
              <td className={tableCell}>{user?.username}</td>
              <td className={tableCell}>{user?.nombre}</td>
              <td className={tableCell}>{user?.apellido}</td>
              <td className={tableCell}>{user?.email}</td>
              <td className={tableCell}>{user ? verified : ''}</td>
            </tr>
          </tbody>
        </table>
      </div>
    </>
  );
}
