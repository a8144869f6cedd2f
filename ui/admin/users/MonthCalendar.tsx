import { useState } from 'react';
import { addMonths, isSameDay, isToday, startOfMonth, subMonths } from 'date-fns';
import { FontAwesomeIcon } from '@fortawesome/react-fontawesome';
import { faArrowLeft, faArrowRight } from '@fortawesome/free-solid-svg-icons';
import { WEEKDAY_INITIALS, isoDate, monthLayout, storedDate } from './monthLayout';

const arrowButton =
  'flex h-8 w-8 items-center justify-center rounded-full text-gray-500 hover:bg-gray-100 hover:text-gray-700 dark:text-gray-300 dark:hover:bg-gray-600';

/**
 * One month's day grid. The shown month and the marked day are its own and
 * start afresh each time it mounts; a click stores the day (dd-MM-yyyy).
 */
export function MonthCalendar({ onPick }: { onPick: (date: string) => void }) {
  const [shown, setShown] = useState(() => startOfMonth(new Date()));
  const [marked, setMarked] = useState(() => new Date());
  const { heading, firstColumn, days } = monthLayout(shown);

  return (
    <div className="w-72">
      <div className="flex items-center justify-between">
        <button type="button" className={arrowButton} onClick={() => setShown((m) => subMonths(m, 1))}>
          <span className="sr-only">Previous month</span>
          <FontAwesomeIcon icon={faArrowLeft} />
        </button>
        <h2 className="flex-auto text-center font-semibold text-gray-900 dark:text-white">{heading}</h2>
        <button type="button" className={arrowButton} onClick={() => setShown((m) => addMonths(m, 1))}>
          <span className="sr-only">Next month</span>
          <FontAwesomeIcon icon={faArrowRight} />
        </button>
      </div>
      <div className="mt-4 grid grid-cols-7 text-center text-xs leading-6 text-gray-500 dark:text-gray-400">
        {WEEKDAY_INITIALS.map((initial, i) => (
          <div key={i}>{initial}</div>
        ))}
      </div>
      <div className="mt-2 grid grid-cols-7 text-sm">
        {days.map((day, i) => {
          const isMarked = isSameDay(day, marked);
          const bold = isMarked || isToday(day);
          return (
            <div key={day.getTime()} className="py-1" style={i === 0 ? { gridColumnStart: firstColumn + 1 } : undefined}>
              <button
                type="button"
                onClick={() => {
                  setMarked(day);
                  onPick(storedDate(day));
                }}
                className={`mx-auto flex h-8 w-8 items-center justify-center rounded-full ${
                  isMarked
                    ? 'bg-gray-900 text-white dark:bg-brand-light'
                    : 'text-gray-900 hover:bg-gray-200 dark:text-gray-200 dark:hover:bg-gray-600'
                } ${bold ? 'font-semibold' : ''}`}
              >
                <time dateTime={isoDate(day)}>{day.getDate()}</time>
              </button>
            </div>
          );
        })}
      </div>
    </div>
  );
}
