import { eachDayOfInterval, endOfMonth, format, getDay, startOfMonth } from 'date-fns';
import { es } from 'date-fns/locale/es';

/** Weekday header: the week starts on Sunday. */
export const WEEKDAY_INITIALS = ['D', 'L', 'M', 'M', 'J', 'V', 'S'] as const;

export interface MonthLayout {
  /** "MMMM yyyy" in Spanish, e.g. "octubre 2023". */
  heading: string;
  /** Column (0 = Sunday) of the month's first day; the others follow row by row. */
  firstColumn: number;
  days: Date[];
}

export function monthLayout(anyDayOfMonth: Date): MonthLayout {
  const first = startOfMonth(anyDayOfMonth);
  return {
    heading: format(first, 'MMMM yyyy', { locale: es }),
    firstColumn: getDay(first),
    days: eachDayOfInterval({ start: first, end: endOfMonth(first) }),
  };
}

/** How a chosen day is stored in the date filter. */
export const storedDate = (day: Date): string => format(day, 'dd-MM-yyyy');
/** The day's machine-readable value. */
export const isoDate = (day: Date): string => format(day, 'yyyy-MM-dd');
