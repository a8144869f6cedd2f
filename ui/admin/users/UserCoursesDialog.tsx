import { useQuery } from '@tanstack/react-query';
import { courseKeys, getCourses } from '../../api/courses';
import { addCourseToUser, getUser, userKeys, type UserAccount } from '../../api/users';
import { useWrite } from '../../frame/useWrite';
import { AdminFormOverlay } from '../AdminFormOverlay';
import { DialogLoading } from './DialogLoading';

/** Whether an account holds a course: ids compared as text, so numbers and numeric strings match. */
export const holdsCourse = (account: Pick<UserAccount, 'mat'>, courseId: number): boolean =>
  (account.mat ?? []).some((held) => String(held) === String(courseId));

/**
 * Grants courses to one account. A box never changes by itself: it shows what
 * the account reports when it has been read again after the grant.
 */
export function UserCoursesDialog({ userId, onHide }: { userId: number; onHide: () => void }) {
  const account = useQuery(userKeys.account(userId), () => getUser(userId));
  const courses = useQuery(courseKeys.adminCatalogue, getCourses);
  const grant = useWrite({
    run: ({ user, course }: { user: number; course: number }) => addCourseToUser(user, course),
    invalidates: [userKeys.accounts],
    success: 'Curso agregado al usuario',
    error: 'Hubo un error agregando el curso al usuario',
  });
  if (!account.data || !courses.data) {
    return <DialogLoading failed={account.isError || courses.isError} onHide={onHide} />;
  }
  const user = account.data;
  return (
    <AdminFormOverlay title={`Usuario: ${user.username}`} onClose={onHide}>
      <ul className="space-y-2">
        {courses.data.map((course) => (
          <li key={course.id} className="flex items-center gap-3 text-gray-900 dark:text-white">
            <input
              type="checkbox"
              className="h-4 w-4"
              aria-label={course.titulo}
              checked={holdsCourse(user, course.id)}
              onChange={() => grant.mutate({ user: user.id, course: course.id })}
            />
            <span>{course.titulo}</span>
          </li>
        ))}
      </ul>
    </AdminFormOverlay>
  );
}
