import { memo } from 'react';
import { FontAwesomeIcon } from '@fortawesome/react-fontawesome';
import { faMagnifyingGlass } from '@fortawesome/free-solid-svg-icons';
import type { ActivityLogEntry } from '../../api/logs';
import { actionButton, tableBody, tableCell, tableRow } from '../looks';
import { TableHead } from '../TableHead';
import { SpacerRow } from '../SpacerRow';
import { useWindowedRows } from '../useWindowedRows';
import { TONE_CLASS, entryDate, entryTone } from './logRules';

const ROW_HEIGHT = 44;

interface Props {
  entries: readonly ActivityLogEntry[];
  username: string;
  tickedIds: ReadonlySet<number>;
  onToggleRow: (id: number) => void;
  onOpenFilter: () => void;
  onPrint: () => void;
}

/** The listed entries; only the rows near the viewport are drawn. */
export function LogTable({ entries, username, tickedIds, onToggleRow, onOpenFilter, onPrint }: Props) {
  const rows = useWindowedRows<HTMLTableSectionElement>(entries.length, ROW_HEIGHT);
  return (
    <div className="overflow-x-auto rounded-lg shadow-md">
      <table className="w-full table-fixed text-left">
        <colgroup>
          <col className="w-52" />
          <col />
          <col className="w-16" />
          <col className="w-72" />
        </colgroup>
        <TableHead
          columns={[
            'Fecha',
            'Datos recolectados',
            <button key="filter" type="button" onClick={onOpenFilter} className="hover:text-gray-200">
              <FontAwesomeIcon icon={faMagnifyingGlass} />
              <span className="sr-only">Filtrar por categoría</span>
            </button>,
            <button key="print" type="button" onClick={onPrint} className={`${actionButton} normal-case`}>
              Solititar información en PDF
            </button>,
          ]}
        />
        <tbody ref={rows.anchor} className={tableBody}>
          <SpacerRow height={rows.padTop} columns={4} />
          {entries.slice(rows.first, rows.last).map((entry) => (
            <LogRow
              key={entry.id}
              entry={entry}
              username={username}
              checked={tickedIds.has(entry.id)}
              onToggle={onToggleRow}
            />
          ))}
          <SpacerRow height={rows.padBottom} columns={4} />
        </tbody>
      </table>
    </div>
  );
}

const LogRow = memo(function LogRow({
  entry,
  username,
  checked,
  onToggle,
}: {
  entry: ActivityLogEntry;
  username: string;
  checked: boolean;
  onToggle: (id: number) => void;
}) {
  return (
    <tr className={tableRow} style={{ height: ROW_HEIGHT }} data-log-entry={entry.id}>
      <td className={`${tableCell} whitespace-nowrap`}>{entryDate(entry.date)}</td>
      <td className={`${tableCell} truncate`} title={entry.data}>
        <label className="inline-flex items-center gap-3">
          <input
            type="checkbox"
            className="h-4 w-4"
            aria-label={`Seleccionar entrada ${entry.id}`}
            checked={checked}
            onChange={() => onToggle(entry.id)}
          />
          <span className={TONE_CLASS[entryTone(entry.data, username)]}>{entry.data}</span>
        </label>
      </td>
      <td />
      <td />
    </tr>
  );
});
