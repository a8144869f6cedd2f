import { faArrowsRotate, faMagnifyingGlass } from '@fortawesome/free-solid-svg-icons';
import { AdminFormOverlay, HeaderButton } from '../AdminFormOverlay';
import { MonthCalendar } from './MonthCalendar';
import { useDateRangeStore } from './filterStores';

/** Two calendars bound to the date filter; a date counts the moment it is chosen. */
export function DateRangeDialog({ onHide }: { onHide: () => void }) {
  const { DesdeInicial, HastaInicial, setDesde, setHasta } = useDateRangeStore();
  const clear = () => {
    setDesde('');
    setHasta('');
  };
  return (
    <AdminFormOverlay
      title="Buscar entre fechas"
      width="max-w-3xl"
      headerButtons={
        <>
          <HeaderButton icon={faMagnifyingGlass} label="Buscar" onClick={onHide} />
          <HeaderButton icon={faArrowsRotate} label="Restablecer" onClick={clear} />
        </>
      }
      onClose={() => {
        clear();
        onHide();
      }}
    >
      <div className="flex flex-wrap justify-around gap-8 text-gray-900 dark:text-white">
        <div>
          <p className="mb-3">
            Buscar desde: <b>{DesdeInicial}</b>
          </p>
          <MonthCalendar onPick={setDesde} />
        </div>
        <div>
          <p className="mb-3">
            Buscar hasta: <b>{HastaInicial}</b>
          </p>
          <MonthCalendar onPick={setHasta} />
        </div>
      </div>
    </AdminFormOverlay>
  );
}
