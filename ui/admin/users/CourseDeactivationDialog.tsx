import { useState } from 'react';
import { useQuery } from '@tanstack/react-query';
import { courseKeys, deactivateCourse, getCourses } from '../../api/courses';
import { useWrite } from '../../frame/useWrite';
import { AdminFormOverlay } from '../AdminFormOverlay';
import { actionButton, cancelButton, confirmButton } from '../looks';
import { DialogLoading } from './DialogLoading';

/** Deactivates single courses, each after an inline confirmation (one line at a time). */
export function CourseDeactivationDialog({ onHide }: { onHide: () => void }) {
  const courses = useQuery(courseKeys.adminCatalogue, getCourses);
  const [confirming, setConfirming] = useState<number | null>(null);
  const deactivate = useWrite({
    run: (id: string) => deactivateCourse(id),
    invalidates: [courseKeys.catalogue],
    success: (reply) => String(reply?.data ?? ''),
    error: 'Algo fue mal desactivado el curso',
  });
  if (!courses.data) return <DialogLoading failed={courses.isError} onHide={onHide} />;
  return (
    <AdminFormOverlay title="Desactivar cursos individualmente" onClose={onHide}>
      <ul className="space-y-2">
        {courses.data.map((course) => (
          <li key={course.id} className="flex items-center gap-3 text-gray-900 dark:text-white">
            {confirming === course.id ? (
              <>
                <button
                  type="button"
                  className={confirmButton}
                  onClick={() => {
                    setConfirming(null);
                    deactivate.mutate(String(course.id));
                  }}
                >
                  Confirmar
                </button>
                <button type="button" className={cancelButton} onClick={() => setConfirming(null)}>
                  Cancelar
                </button>
              </>
            ) : (
              <button type="button" className={`${actionButton} py-1.5`} onClick={() => setConfirming(course.id)}>
                Desactivar
              </button>
            )}
            <span>{course.titulo}</span>
          </li>
        ))}
      </ul>
    </AdminFormOverlay>
  );
}
