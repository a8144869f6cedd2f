import { useCallback, useMemo, useState } from 'react';
import { useQuery } from '@tanstack/react-query';
import {
  activateAllUsers,
  activateUser,
  deactivateAllUsers,
  deleteUser,
  getUsersActiveFlag,
  listUsers,
  searchUsers,
  userKeys,
} from '../../api/users';
import { courseKeys, deactivateAllCourses } from '../../api/courses';
import { LoadingSpinner } from '../../frame/LoadingSpinner';
import { NavigationBar } from '../../frame/navigation/NavigationBar';
import { useUserSearchStore } from '../../frame/navigation/searchStores';
import { useWrite } from '../../frame/useWrite';
import { ConfirmDialog } from '../ConfirmDialog';
import { pageBody } from '../looks';
import { useLoadFailure } from '../useLoadFailure';
import { CourseDeactivationDialog } from './CourseDeactivationDialog';
import { CourseFilterDialog } from './CourseFilterDialog';
import { DateRangeDialog } from './DateRangeDialog';
import { UserCoursesDialog } from './UserCoursesDialog';
import { UserTable, type UserRowActions } from './UserTable';
import { UserToolbar, type ToolbarAction } from './UserToolbar';
import { useCourseFilterStore, useDateRangeStore } from './filterStores';
import { userRows } from './userRows';

type DialogName =
  | 'activateAll'
  | 'deactivateAll'
  | 'deactivateAllCourses'
  | 'delete'
  | 'userCourses'
  | 'courseDeactivation'
  | 'dates'
  | 'courseFilter';

const ALL_CLOSED: Record<DialogName, boolean> = {
  activateAll: false,
  deactivateAll: false,
  deactivateAllCourses: false,
  delete: false,
  userCourses: false,
  courseDeactivation: false,
  dates: false,
  courseFilter: false,
};

/** Every account of the platform, filtered by text, dates and courses. */
export function UserAdminScreen() {
  const query = useUserSearchStore((s) => s.searchTerm);
  const desde = useDateRangeStore((s) => s.DesdeInicial);
  const hasta = useDateRangeStore((s) => s.HastaInicial);
  const courseIds = useCourseFilterStore((s) => s.CursoIDs);
  const filters = { query, desde, hasta, courseIds };

  const plain = useQuery(userKeys.list, listUsers);
  // Sent in every filter state, all four values empty included.
  const filtered = useQuery(userKeys.search(filters), () => searchUsers(filters));
  const activeFlag = useQuery(userKeys.activeFlag, getUsersActiveFlag);
  useLoadFailure(plain.isError, 'Hubo un error');

  const [chosen, setChosen] = useState({ id: 0, username: '' });
  const [open, setOpen] = useState(ALL_CLOSED);
  const show = useCallback((name: DialogName) => setOpen((o) => ({ ...o, [name]: true })), []);
  const hide = useCallback((name: DialogName) => setOpen((o) => ({ ...o, [name]: false })), []);
  const hideDates = useCallback(() => hide('dates'), [hide]);
  const hideCourseFilter = useCallback(() => hide('courseFilter'), [hide]);
  const hideCourseDeactivation = useCallback(() => hide('courseDeactivation'), [hide]);
  const hideUserCourses = useCallback(() => hide('userCourses'), [hide]);

  const toggleActive = useWrite({
    run: (id: number) => activateUser(id),
    invalidates: [userKeys.list],
    success: 'Petición exitosa',
    error: 'Hubo un error',
  });
  const remove = useWrite({
    run: (id: number) => deleteUser(id),
    invalidates: [userKeys.list],
    success: 'Usuario eliminado',
    error: 'Hubo un error',
  });
  const closeAllCourses = useWrite({
    run: deactivateAllCourses,
    invalidates: [courseKeys.catalogue],
    success: 'Todos los cursos fueron desactivados',
    error: 'Hubo un error',
  });
  const deactivateAll = useWrite({
    run: deactivateAllUsers,
    invalidates: [userKeys.list, userKeys.activeFlag],
    success: 'Todos los usuarios fueron desactivados',
    error: 'Hubo un error',
  });
  const activateAll = useWrite({
    run: activateAllUsers,
    invalidates: [userKeys.list, userKeys.activeFlag],
    success: 'Todos los usuarios fueron activados',
    error: 'Hubo un error',
  });

  // Stable, so that rows whose account did not change are not drawn again.
  const toggle = toggleActive.mutate;
  const actions = useMemo<UserRowActions>(
    () => ({
      toggleActive: (id) => toggle(id),
      grantCourses: (id) => {
        setChosen((c) => ({ ...c, id }));
        show('userCourses');
      },
      askDelete: (id, username) => {
        setChosen({ id, username });
        show('delete');
      },
    }),
    [toggle, show],
  );

  const allActive = Boolean(activeFlag.data);
  const openFromToolbar = (action: ToolbarAction) => {
    if (action === 'bulkUsers') show(allActive ? 'activateAll' : 'deactivateAll');
    else show(action);
  };

  if (plain.isLoading) return <LoadingSpinner />;
  if (plain.isError) return null;
  const rows = userRows(filtered.data, plain.data);

  return (
    <>
      <NavigationBar />
      {open.activateAll ? (
        <ConfirmDialog
          message="¿Estás seguro de activar todos los usuarios?"
          onClose={() => hide('activateAll')}
          onConfirm={() => activateAll.mutate()}
        />
      ) : null}
      {open.deactivateAll ? (
        <ConfirmDialog
          message="¿Estás seguro de desactivar todos los usuarios?"
          onClose={() => hide('deactivateAll')}
          onConfirm={() => deactivateAll.mutate()}
        />
      ) : null}
      {open.deactivateAllCourses ? (
        <ConfirmDialog
          message="¿Estás seguro de desactivar todos los cursos?"
          onClose={() => hide('deactivateAllCourses')}
          onConfirm={() => closeAllCourses.mutate()}
        />
      ) : null}
      {open.delete ? (
        <ConfirmDialog
          message={`¿Estás seguro de eliminar el usuario ${chosen.username}`}
          onClose={() => hide('delete')}
          onConfirm={() => remove.mutate(chosen.id)}
        />
      ) : null}
      {open.userCourses ? <UserCoursesDialog userId={chosen.id} onHide={hideUserCourses} /> : null}
      {open.courseDeactivation ? <CourseDeactivationDialog onHide={hideCourseDeactivation} /> : null}
      {open.dates ? <DateRangeDialog onHide={hideDates} /> : null}
      {open.courseFilter ? <CourseFilterDialog onHide={hideCourseFilter} /> : null}
      <main className={pageBody}>
        <UserToolbar allActive={allActive} open={openFromToolbar} />
        <UserTable users={rows.users} kind={rows.kind} actions={actions} />
      </main>
    </>
  );
}
