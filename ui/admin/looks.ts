// Class lists the administration screens share, so that a look is changed in one place.

/** The filled blue buttons of toolbars and action rows. */
export const actionButton =
  'rounded-lg bg-brand-light px-3 py-2 text-center text-sm font-bold text-white hover:bg-brand-hover dark:bg-brand dark:hover:bg-brand-light';

/** A table's head row: white upper case on brand blue, grey on dark grey in the dark theme. */
export const tableHead = 'bg-brand text-xs uppercase text-white dark:bg-gray-700 dark:text-gray-400';
export const tableHeadCell = 'px-3 py-3 text-left font-semibold';
export const tableBody = 'bg-white text-sm text-gray-900 dark:bg-gray-800 dark:text-slate-300';
export const tableRow = 'border-b border-gray-200 dark:border-gray-700';
export const tableCell = 'px-3 py-2';

/** Page body under the fixed navigation bar. */
export const pageBody = 'mx-auto max-w-screen-2xl px-4 pb-12 pt-24';
export const pageHeading = 'mb-6 text-3xl font-bold text-gray-900 dark:text-white';

export const fieldLabel = 'mb-2 block text-sm font-medium text-gray-900 dark:text-white';
export const textField =
  'block w-full rounded-lg border border-gray-300 bg-gray-50 p-2.5 text-sm text-gray-900 focus:border-primary-600 focus:ring-primary-600 dark:border-gray-500 dark:bg-gray-600 dark:text-white dark:placeholder-gray-400';
export const fileField =
  'block w-full cursor-pointer rounded-lg border border-gray-300 bg-gray-50 text-sm text-gray-900 file:mr-3 file:border-0 file:bg-gray-700 file:px-3 file:py-2 file:text-white dark:border-gray-500 dark:bg-gray-600 dark:text-gray-300';
export const submitButton =
  'inline-flex items-center gap-2 rounded-lg bg-brand px-5 py-2.5 text-center text-sm font-medium text-white hover:bg-brand-light focus:outline-none';

/** The small "Confirmar" / "Cancelar" pair of inline confirmations. */
export const confirmButton = 'rounded-lg bg-red-600 px-3 py-1.5 text-sm font-medium text-white hover:bg-red-700';
export const cancelButton =
  'rounded-lg border border-gray-300 bg-white px-3 py-1.5 text-sm font-medium text-gray-900 hover:bg-gray-100 dark:border-gray-500 dark:bg-gray-700 dark:text-white dark:hover:bg-gray-600';

export const linkButton = 'font-medium text-primary-600 hover:underline dark:text-primary-500';
