import { useState } from 'react';
import { useQuery } from '@tanstack/react-query';
import { LoadingSpinner } from '../frame/LoadingSpinner';
import type { Course, DocumentSlots } from '../api/courses';
import { getReviewStatus, hasReviewed, reviewKeys } from '../api/reviews';
import { ClassHeader } from './ClassHeader';
import { DocumentsViewer } from './DocumentsViewer';
import { ReviewForm } from './ReviewForm';

/** The course record as the prompt's header reads it; a course has no module and, as a rule, no documents. */
type PromptRecord = Course & DocumentSlots & { modulo?: string };

/**
 * The review form in the player's place at the course's gate. After a review
 * the status is read again and the course page brings the player back.
 */
export function ReviewPrompt({ course, courseId }: { course: PromptRecord; courseId: number }) {
  const status = useQuery({ queryKey: reviewKeys.status, queryFn: () => getReviewStatus(courseId) });
  const [documentsOpen, setDocumentsOpen] = useState(false);

  if (status.isLoading) return <LoadingSpinner />;
  if (hasReviewed(status.data)) return null;
  return (
    <div className="mx-[50px] mt-[97px]">
      {documentsOpen ? <DocumentsViewer record={course} close={() => setDocumentsOpen(false)} /> : null}
      <ClassHeader
        titulo={course.titulo}
        modulo={course.modulo ?? ''}
        onOpenPdf={course.pdf ? () => setDocumentsOpen(true) : undefined}
      />
      <div className="mx-auto max-w-[750px]">
        <ReviewForm
          heading={`Para continuar viendo, por favor deja una reseña del curso ${course.titulo}`}
          courseId={courseId}
          failureText="Hubo un error"
        />
      </div>
    </div>
  );
}
