import type { ReactNode } from 'react';
import { tableHead, tableHeadCell } from './looks';

/** The header row of an administration table, one cell per column. */
export function TableHead({ columns, className = tableHead }: { columns: readonly ReactNode[]; className?: string }) {
  return (
    <thead className={className}>
      <tr>
        {columns.map((column, i) => (
          <th key={i} scope="col" className={tableHeadCell}>
            {column}
          </th>
        ))}
      </tr>
    </thead>
  );
}
